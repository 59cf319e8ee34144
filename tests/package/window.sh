#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game started through the unpacked package's launcher, HOME a scratch folder, under a
# private Xvfb: the window opens with its caption; a world made by typing its name is written
# under $HOME/.local/share/quarrytale/worlds/; after a close and a second start the world is
# listed and can be entered. A HOME where no folder can be made: one stderr line, the same in
# a message box (stderr is no terminal, as from the desktop's menu), status 1 once the box is
# closed, and no game window ever made.
#   window.sh DEB WM_CLOSE REPO XWATCH
source "$(dirname "$0")/common.sh"
pkg_need_deb "$1"
shift
source "$(dirname "$0")/../window/lib.sh"
# lib.sh wants the program to run before it makes its scratch folder; the launcher is
# unpacked into that folder just after.
qt_init /bin/true "$@"
pkg_unpack "$QT_TMP/root"
GAME=$QT_TMP/root/usr/bin/quarrytale
[ -x "$GAME" ] || qt_fail "the package has no executable usr/bin/quarrytale"
qt_start_xvfb

# A HOME in which nothing can be made: xwatch sees every window made, however briefly.
qt_start_xwatch
printf 'x' >"$QT_TMP/not-a-folder"
export HOME=$QT_TMP/not-a-folder
qt_start_game
qt_find_box 'Quarrytale - cannot start' 10
[ -z "$(xdotool search --name "^${QT_CAPTION}\$" 2>/dev/null)" ] || qt_fail "with HOME a file the game's window was made"
qt_box_key Return
qt_wait_exit 5 || qt_fail "with HOME a file the launcher was still running 5 s after Return in the box"
[ "$GAME_RC" = 1 ] || qt_fail "with HOME a file the launcher's status is $GAME_RC, expected 1"
pkg_one_line "$QT_TMP/game.stderr" "with HOME a file"
grep -qF "$HOME/.local/share/quarrytale" "$QT_TMP/game.stderr" ||
    qt_fail "with HOME a file the message does not name the folder: $(cat "$QT_TMP/game.stderr")"
sleep 0.2
made=$(grep -E '^map ' "$QT_TMP/xwatch.log" | grep -v "^map $BOX " | tr '\n' ' ') || true
[ -z "$made" ] || qt_fail "with HOME a file a window besides the box was shown: $made"
qt_log "HOME a file: status $GAME_RC, $(cat "$QT_TMP/game.stderr")"

export HOME=$QT_TMP/home
mkdir "$HOME"
# The game starts from lib.sh's empty folder; the launcher leaves it for the player's folder,
# which a failure's evidence then comes from.
qt_start_game
qt_wait_window
WORK=$HOME/.local/share/quarrytale
name=$(xdotool getwindowname "$WID")
[ "$name" = "$QT_CAPTION" ] || qt_fail "the window's caption is '$name', expected '$QT_CAPTION'"
for sub in worlds world_items; do
    [ -d "$WORK/$sub" ] || qt_fail "the launcher did not make $WORK/$sub"
done
[ "$(readlink "$WORK/assets")" = "$(cd "$QT_TMP/root/usr/share/quarrytale/assets" && pwd -P)" ] ||
    qt_fail "$WORK/assets links to '$(readlink "$WORK/assets")', not the unpacked pictures"

qt_open_name_field
EMPTY_START=$START_SHOT
qt_make_world cave
qt_expect_world_files "world_items/cave.json worlds/cave.json " "typing cave and Return"
qt_close
qt_expect_exit 3 "the close request in the new world"
grid_size=$(stat -c %s "$WORK/worlds/cave.json")
[ "$grid_size" -gt 15000 ] || qt_fail "worlds/cave.json is $grid_size bytes after the close, too small for 30 rows of 500"

# The second start lists the world: the start screen differs from the empty one where the
# list is, and a click on the first entry enters it.
qt_start_game
qt_wait_window
qt_wait_start_screen
listed() {
    [ "$(pix differ "$EMPTY_START" "$1")" -gt 50 ]
}
qt_wait_for 3 "the start screen to show a world in its list" listed
qt_click_hold "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y" 0.3
qt_pointer_away
qt_wait_for 5 "the listed world to be entered after clicking the first entry ($QT_FIRST_WORLD_X,$QT_FIRST_WORLD_Y)" qt_panel_gone
qt_close
qt_expect_exit 3 "the close request in the listed world"
[ -s "$WORK/worlds/cave.json" ] || qt_fail "worlds/cave.json is gone after the second close"
qt_log "passed"
