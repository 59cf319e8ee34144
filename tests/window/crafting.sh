#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# E opens the crafting screen over the whole window and E closes it again;
# while it is open the world stands still.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_play_flat_world

qt_shot world
qt_expect_not_pixel "$SHOT" 600 500 "$PANEL" "the world before pressing E"

is_crafting_screen() {
    qt_same_colour "$(pix at "$1" 600 500)" "$PANEL" 2 &&
        qt_same_colour "$(pix at "$1" 740 540)" "$PANEL" 2 &&
        qt_same_colour "$(pix at "$1" 10 10)" "$SKY" 2 &&
        qt_same_colour "$(pix at "$1" 770 580)" "$SKY" 2 &&
        qt_same_colour "$(pix at "$1" 30 300)" "$SKY" 2
}
panel_gone() {
    ! qt_same_colour "$(pix at "$1" 600 500)" "$PANEL" 2
}

xdotool key e
qt_wait_for 3 "the crafting screen (panel colour at (600,500) and (740,540), sky around it) after pressing E" is_crafting_screen
crafting=$QT_LAST_SHOT
# No world shows through: the grass and dirt of the flat world are not drawn.
qt_expect_pixel "$crafting" 30 450 "$SKY" "sky where the world's dirt was, with the crafting screen open"
qt_expect_pixel "$crafting" 770 450 "$SKY" "sky at the right where the world's dirt was, with the crafting screen open"

# Right held while the crafting screen is open must not move the player.
qt_key_hold Right 0.5
qt_sync_world
qt_shot crafting-after-right
is_crafting_screen "$SHOT" || qt_fail "the crafting screen did not stay open while Right was held [$(basename "$SHOT")]"

xdotool key e
qt_wait_for 3 "the world to be shown again (no panel colour at (600,500)) after pressing E a second time" panel_gone
qt_is_landed_on_flat "$QT_LAST_SHOT" ||
    qt_fail "the world moved while the crafting screen was open and Right was held: its left edge is at window x $(pix first-not "$QT_LAST_SHOT" "$QT_DIRT_ROW_Y" "$SKY" 2) in row y $QT_DIRT_ROW_Y, expected $QT_WORLD_LEFT_X [$(basename "$QT_LAST_SHOT")]"
qt_log "passed"

qt_close
qt_expect_exit 3 "the close request"
