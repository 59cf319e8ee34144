#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Names the game must refuse when Return is pressed in the name field: shorter
# than 3 characters, with a slash, with a backslash, or the name of a stored
# world. A refused name makes no file and enters no world; the field keeps
# working, and a good name afterwards makes its world.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
cp "$WORK/worlds/flat.json" "$QT_TMP/flat.json.before"
qt_start_xvfb
qt_start_game
qt_wait_window
qt_open_name_field

# refused WHAT: Return with the field holding WHAT must change nothing.
refused() {
    xdotool key Return
    local i files
    for i in $(seq 8); do
        sleep 0.1
        files=$(qt_world_files)
        [ "$files" = "worlds/flat.json " ] || qt_fail "Return on $1 wrote files: $files"
        qt_game_running || qt_fail "the game ended after Return on $1"
    done
    cmp -s "$QT_TMP/flat.json.before" "$WORK/worlds/flat.json" || qt_fail "Return on $1 changed worlds/flat.json"
    qt_shot "after-return-on-$2"
    ! qt_panel_gone "$SHOT" ||
        qt_fail "after Return on $1 the panel of the start screen is gone: a world seems to have been entered [$(basename "$SHOT")]"
}
backspaces() {
    local i
    for i in $(seq "$1"); do
        xdotool key BackSpace
        sleep 0.05
    done
}

xdotool type --delay 100 ab
refused "the 2-character name 'ab'" short
backspaces 2
xdotool type --delay 100 'a/bc'
refused "the name 'a/bc' (a slash)" slash
backspaces 4
xdotool type --delay 100 'a\bc'
refused "the name 'a\\bc' (a backslash)" backslash
backspaces 4
xdotool type --delay 100 flat
refused "'flat', the name of a stored world" stored

backspaces 4
qt_make_world fresh
qt_expect_world_files "world_items/fresh.json worlds/flat.json worlds/fresh.json " \
    "the refused names, typing 'fresh' and Return"
qt_wait_for 3 "world 'fresh' to be shown (most of the start screen's panel gone)" qt_panel_gone

qt_close
qt_expect_exit 3 "the close request"
cmp -s "$QT_TMP/flat.json.before" "$WORK/worlds/flat.json" || qt_fail "worlds/flat.json changed though world 'flat' was never entered"
qt_log "passed"
