#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Save and return to the worlds: after mining in world 'flat', the menu's third item saves it
# and shows the start screen with both worlds listed; the other world is then entered from
# the list and played, 'flat' keeps what was saved, and a second copy of the game can enter
# 'flat' while the first plays the other. Save and quit ends the game after its exit save.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
python3 "$QT_DIR/../flat_world.py" "$WORK/worlds/other.json"
qt_start_xvfb
qt_start_game
qt_wait_window
qt_wait_start_screen
# The line of 'flat' in the list, as the game lists the folder.
line_of() {
    python3 - "$WORK/worlds" "$1" <<'PY'
import os, sys
names = [n.replace(".json", "") for n in os.listdir(sys.argv[1]) if not n.startswith(".")]
print(names.index(sys.argv[2]))
PY
}
hold_line() {
    qt_click_hold "$QT_FIRST_WORLD_X" $((QT_FIRST_WORLD_Y + 70 * $1)) 0.3
    qt_pointer_away
}
hold_line "$(line_of flat)"
qt_wait_for 10 "the player to land in world 'flat'" qt_is_landed_on_flat
qt_mine_flat_grass 7

xdotool key Escape
qt_wait_for 3 "the pause panel after Esc" qt_shows_panel
xdotool mousemove --window "$WID" "$QT_MENU_X" "$QT_PAUSE_RETURN_Y" click 1
qt_pointer_away
qt_wait_for 5 "the start screen after Save and return to the worlds" qt_is_start_screen
qt_game_running || qt_fail "the game ended at Save and return to the worlds"
qt_check_flat_saved 7 10 "the grid saved by Save and return to the worlds"
qt_expect_file_text "$WORK/world_items/flat.json" $'{\n    "dirt": 1\n}' "the inventory saved by Save and return to the worlds"
qt_shot world-list
# Both worlds are listed again: dark words on the first two lines.
for i in 0 1; do
    dark=$(pix count "$SHOT" 50 $((100 + 70 * i)) 700 64 0,0,0 60)
    [ "$dark" -gt 50 ] || qt_fail "line $i of the world list is empty after the return [$(basename "$SHOT")]"
done

hold_line "$(line_of other)"
qt_wait_for 10 "the player to land in world 'other'" qt_is_landed_on_flat
qt_shot other-world
qt_expect_not_pixel "$SHOT" $(($(qt_cell_x 7) + 16)) $(($(qt_cell_y 10) + 16)) "$SKY" \
    "cell (7,10) of world 'other', which was never mined"

# 'flat' was let go: a second copy of the game enters it while the first plays 'other'.
FIRST_PID=$GAME_PID
FIRST_WID=$WID
QT_PIDS+=("$FIRST_PID")
(cd "$WORK" && exec env --default-signal=INT,TERM,HUP DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy \
    XDG_CONFIG_HOME="$QT_TMP/config" "$GAME") \
    </dev/null >"$QT_TMP/second.stdout" 2>"$QT_TMP/second.stderr" &
GAME_PID=$!
qt_wait_window "$FIRST_WID"
qt_wait_start_screen
hold_line "$(line_of flat)"
qt_wait_for 10 "the second copy to enter 'flat' after the first returned from it (its stderr: $(head -c 200 "$QT_TMP/second.stderr"))" \
    qt_is_landed_on_flat
qt_close
qt_expect_exit 3 "the close of the second copy"

# Back to the first copy: Save and quit from its menu.
GAME_PID=$FIRST_PID
WID=$FIRST_WID
QT_PIDS=()
timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
# The second copy's window lay over this one's: once it is gone, this one draws itself again,
# world 'other' (grass at (7,10)).
other_drawn() {
    ! qt_cell_is_sky "$(qt_cell_x 7)" "$(qt_cell_y 10)" "$1" && qt_is_landed_on_flat "$1"
}
qt_wait_for 5 "the first copy's window drawn again once the second's went" other_drawn
qt_mine_flat_grass 9
xdotool key Escape
qt_wait_for 3 "the pause panel after Esc" qt_shows_panel
xdotool mousemove --window "$WID" "$QT_MENU_X" "$QT_PAUSE_QUIT_Y" click 1
qt_expect_exit 3 "Save and quit"
python3 - "$WORK/worlds/other.json" <<'PY' || qt_fail "world 'other' was not saved by Save and quit"
import json, sys
grid = json.load(open(sys.argv[1]))
sys.exit(0 if grid[10][9] == "air" and grid[10][7] == "grass" else 1)
PY
qt_check_flat_saved 7 10 "world 'flat' after the second copy and Save and quit"
qt_log "passed"
