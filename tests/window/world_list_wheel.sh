#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Twelve stored worlds run past the panel: the mouse wheel scrolls the list a line a notch, no
# further than brings the last world onto the panel's last whole line, and holding the button
# on that line enters the twelfth world.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
for i in $(seq -w 1 12); do
    printf '[["air", "dirt"], ["stone", "iron"]]' >"$WORK/worlds/w$i.json"
done
# The game lists the folder in the order the system gives, as Python's listdir does.
last=$(python3 -c 'import os, sys; print(os.listdir(sys.argv[1])[11].replace(".json", ""))' "$WORK/worlds")
qt_start_xvfb
qt_start_game
qt_wait_window
qt_wait_start_screen
top=$QT_LAST_SHOT
# Unscrolled, line 7 (y 520) shows a name and line 8 (y 590) a strip of one.
[ "$(pix count "$top" 50 520 700 64 "$PANEL" 2)" -lt 44800 ] || qt_fail "line 7 shows no name before the wheel [$(basename "$top")]"

xdotool mousemove --window "$WID" 400 300
scrolled_to_end() {
    # The last world on line 6 (y 450), nothing below it in the panel.
    [ "$(pix count "$1" 50 450 700 64 "$PANEL" 2)" -lt 44800 ] &&
        [ "$(pix count "$1" 50 515 700 35 "$PANEL" 2)" = 24500 ]
}
xdotool click --repeat 9 --delay 30 5
qt_wait_for 3 "the list scrolled to its end by 9 wheel notches (line 6 holding a name, nothing below it)" scrolled_to_end
end=$QT_LAST_SHOT
[ "$(pix differ "$top" "$end")" -gt 500 ] || qt_fail "the wheel did not move the list [$(basename "$end")]"

# Up again to the top: the list stands as it stood.
at_top() {
    [ "$(pix differ "$top" "$1")" = 0 ]
}
xdotool click --repeat 9 --delay 30 4
qt_wait_for 3 "the list back at its top after 9 notches up" at_top
xdotool click --repeat 9 --delay 30 5
qt_wait_for 3 "the list at its end again" scrolled_to_end

qt_click_hold "$QT_FIRST_WORLD_X" 480 0.3
qt_pointer_away
qt_wait_for 3 "the world on line 6 to be entered" qt_panel_gone
[ -f "$WORK/world_items/$last.json" ] || qt_fail "the twelfth listed world ($last) was not entered: items files are $(ls "$WORK/world_items")"
[ "$(ls "$WORK/world_items" | wc -l)" = 1 ] || qt_fail "more than one world was entered: $(ls "$WORK/world_items")"
qt_close
qt_expect_exit 3 "closing world $last"
qt_log "passed: the twelfth world, $last, entered from line 6 after the wheel"
