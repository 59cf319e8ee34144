#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bar by number and by wheel, with three items: 1-3 select their slot, 4-9 nothing; the wheel
# over the world steps to the next slot towards the player and the previous away, wrapping.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/keys_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
printf '{"dirt": 3, "stone": 2, "wood": 1}' >"$WORK/world_items/flat.json"
qt_start_xvfb
qt_start_game
qt_wait_window
qt_enter_flat_world_by_click

qt_expect_selected "" 3 "entering the world"
xdotool key 2
qt_expect_selected 1 3 "key 2"
for key in 4 5 6 7 8 9; do
    xdotool key "$key"
done
qt_sync_world
qt_expect_selected 1 3 "keys 4 to 9, past the bar's three items"
xdotool key 3
qt_expect_selected 2 3 "key 3"
xdotool key 1
qt_expect_selected 0 3 "key 1"

xdotool mousemove --window "$WID" 400 200
xdotool click 5
qt_expect_selected 1 3 "a wheel notch towards the player"
xdotool click --repeat 2 --delay 50 4
qt_expect_selected 2 3 "two notches away, past the first slot"
xdotool click 5
qt_expect_selected 0 3 "a notch towards the player, past the last slot"
qt_log "passed: the number keys and the wheel selected their slots"

qt_close
qt_expect_exit 3 "the close request"
