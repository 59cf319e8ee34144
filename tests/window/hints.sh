#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With "show_mining_progress": true in the settings file (the settings screen's "Show hints"):
# the pointer over a slot shows its item's name on a label above it, the crafting screen shows
# "×3" on the wood's picture (one raw wood makes three), a click above the world's top row with
# a block selected says that nothing can be built there, and the pause menu's dimmed world shows
# no outline of the cell under the pointer.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
printf '{"raw_wood": 2, "wood": 1, "wooden_picaxe": 1}\n' >"$WORK/world_items/flat.json"
mkdir -p "$QT_TMP/config/quarrytale"
printf '{"show_mining_progress": true}\n' >"$QT_TMP/config/quarrytale/settings.json"
qt_start_xvfb
qt_start_game
qt_wait_window
qt_enter_flat_world

# The label's brown, the Left Ctrl tooltip's, laid at 210 of 255 over the sky.
LABEL=139,109,77
# Slot 2 (the wooden pickaxe) is 64 px wide at x 160; its name's label, wider, lies just above it
# (y 484 to 509, over the sky down to the bar's top at 500).
labelled() {
    [ "$(pix count "$1" 130 488 124 10 "$LABEL" 2)" -ge 600 ] &&
        [ "$(pix count "$1" 150 488 104 10 0,0,0 60)" -ge 20 ]
}
xdotool mousemove --window "$WID" 192 540
qt_wait_for 3 "the wooden pickaxe's name on a label above slot 3 under the pointer" labelled
qt_log "the slot's name shows"

# With Left Ctrl held, the type and power on the tooltip (y 462 to 509) and the name above it.
above_tooltip() {
    [ "$(pix count "$1" 130 440 124 18 "$LABEL" 2)" -ge 1000 ] &&
        [ "$(pix count "$1" 160 466 64 30 "$LABEL" 2)" -ge 1000 ]
}
xdotool keydown Control_L
qt_wait_for 3 "the name's label above the Left Ctrl tooltip of slot 3" above_tooltip
xdotool keyup Control_L

# The crafting screen: on the wood's picture (60,60 to 124,124) a dark strip at its lower right
# with white words, none on the wooden pickaxe's (its recipe makes one).
whites() {
    pix count "$1" 94 104 30 20 255,255,255 40
}
crafting_with_yield() {
    qt_same_colour "$(pix at "$1" 600 500)" "$PANEL" 2 && [ "$(whites "$1")" -ge 15 ]
}
xdotool mousemove --window "$WID" 700 300
xdotool key e
qt_wait_for 3 "the crafting screen with the wood's yield on its picture" crafting_with_yield
crafting=$QT_LAST_SHOT
pickaxe_whites=$(pix count "$crafting" 94 174 30 20 255,255,255 40)
[ "$pickaxe_whites" -lt 5 ] ||
    qt_fail "white words ($pickaxe_whites px) on the wooden pickaxe's picture, whose recipe makes one [$(basename "$crafting")]"
xdotool key e
qt_wait_for 3 "the world again after E" qt_shows_no_panel

# Raw wood selected (slot 1), then a click on row -1, above the grid: the band above the bar
# (y 472 to 499) tells why nothing was built.
told() {
    [ "$(pix count "$1" 0 472 800 28 60,40,20 0)" -ge 10000 ]
}
xdotool mousemove --window "$WID" 52 540 click 1
sleep 0.2
y_above=$(($(qt_cell_y -1) + QT_TILE / 2))
xdotool mousemove --window "$WID" 600 "$y_above" click 1
qt_wait_for 3 "the band above the bar after a click at (600,$y_above), above the grid's top row" told
qt_log "the click above the sky is told"

# The pointer on the grass at the right, beside the pause panel (x 140 to 659, y 156 to 443):
# outlined in play, not under the pause menu.
gx=$(qt_cell_x 14)
outlined() {
    [ "$(pix count "$1" "$gx" "$QT_GROUND_Y" "$QT_TILE" 2 255,255,255 0)" = $((QT_TILE * 2)) ]
}
xdotool key x # ends the band
xdotool mousemove --window "$WID" $((gx + QT_TILE / 2)) $((QT_GROUND_Y + QT_TILE / 2))
qt_wait_for 3 "a white outline on grass cell (14,10) under the pointer" outlined
xdotool key Escape
paused() {
    qt_same_colour "$(pix at "$1" 10 10)" "$DIMMED_SKY" 3
}
qt_wait_for 3 "the pause menu over the dimmed world" paused
# The outline, dimmed as the sky is (90 to 37 of 255), would be grey 105 on the cell's top edge.
[ "$(pix count "$QT_LAST_SHOT" "$gx" "$QT_GROUND_Y" "$QT_TILE" 2 105,105,105 8)" = 0 ] ||
    qt_fail "an outline on the grass cell under the pointer in the paused world [$(basename "$QT_LAST_SHOT")]"
qt_log "no outline under the pause menu"

# Settings (the second row): the settings screen, its fifth row "Show hints".
pause_shot=$QT_LAST_SHOT
settings_shown() {
    [ "$(pix differ "$pause_shot" "$1")" -gt 2000 ]
}
xdotool key Down Return
qt_wait_for 3 "the settings screen after Down and Return on the pause menu" settings_shown
qt_log "passed"

qt_close
qt_expect_exit 3 "the close request"
