#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game's sound as SDL's disk audio driver records it, in a real window: mining grass
# strikes in frames 0, 10, 20 and 30 of the hold and the break begins within 2 frames and a
# buffer of frame 40 (the strokes are the game's frame clock in the recording; the first stroke
# is mixed within 2 frames and a buffer of the press, by the wall clock of the recording's
# growth); strokes stop when the button is released; M gives digital silence and is written to
# the settings file; thirty crafts in half a second never pass -1 dBFS. See audio.py.
source "$(dirname "$0")/lib.sh"
qt_init "$@"

export SDL_DISKAUDIOFILE=$QT_TMP/audio.raw
QT_AUDIODRIVER=disk
MARKS=$QT_TMP/marks
: >"$MARKS"
mark() { echo "$1 $(date +%s%N)" >>"$MARKS"; }
cell_x() { echo $(($(qt_cell_x "$1") + QT_TILE / 2)); }
cell_y() { echo $(($(qt_cell_y "$1") + QT_TILE / 2)); }
# hold NAME COLUMN ROW SECONDS: the left button held on a cell, marked around the press.
hold() {
    xdotool mousemove --window "$WID" "$(cell_x "$2")" "$(cell_y "$3")"
    sleep 0.1
    mark "$1_press_before"
    xdotool mousedown 1
    mark "$1_press_after"
    sleep "$4"
    mark "$1_release"
    xdotool mouseup 1
}
settings_muted() {
    python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("muted"))' \
        "$QT_TMP/config/quarrytale/settings.json" 2>/dev/null || echo none
}
# wait_muted VALUE WHAT: the settings file soon says "muted": VALUE.
wait_muted() {
    for _ in $(seq 30); do
        [ "$(settings_muted)" = "$1" ] && return 0
        sleep 0.1
    done
    qt_fail "$2 the settings file says muted: $(settings_muted)"
}

qt_assets link
qt_save_folders
qt_write_flat_world
printf '{"raw_wood": 100}' >"$WORK/world_items/flat.json"
python3 "$QT_DIR/audio.py" record "$SDL_DISKAUDIOFILE" "$QT_TMP/sizes.log" &
QT_PIDS+=($!)
qt_start_xvfb
qt_start_game
qt_wait_window
qt_enter_flat_world
# The recording's timeline: gaps of silence between the sounds told apart.
sleep 0.5

hold mine 7 10 1.2
sleep 0.5
hold short 9 11 0.4
sleep 1
mark short_after

xdotool key m
wait_muted True "after M"
mark muted_from
hold muted 11 10 1.2
sleep 0.3
mark muted_to
xdotool key m
wait_muted False "after a second M"

xdotool key e
qt_wait_for 3 "the crafting screen after E" qt_is_crafting
xdotool mousemove --window "$WID" 92 92
mark burst_from
xdotool click --repeat 30 --delay 16 1
sleep 0.6
mark burst_to
xdotool key e
qt_wait_for 3 "the world again after E" qt_is_landed_on_flat

qt_close
qt_expect_exit 3 "the close after the sound session"
[ -z "$(cat "$QT_TMP/game.stderr")" ] || qt_fail "the game wrote to stderr: $(qt_game_stderr)"
items=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])))' "$WORK/world_items/flat.json")
[ "$items" = "{'raw_wood': 70, 'dirt': 2, 'wood': 90}" ] ||
    qt_fail "the saved inventory is $items: not two grass tiles mined and thirty crafts made"

python3 "$QT_DIR/audio.py" check "$SDL_DISKAUDIOFILE" "$QT_TMP/sizes.log" "$MARKS" >"$QT_TMP/audio.out" ||
    qt_fail "$(grep '^FAIL' "$QT_TMP/audio.out" | head -n 3 | tr '\n' ' ')"
sed 's/^/    /' "$QT_TMP/audio.out"
qt_log "passed"
