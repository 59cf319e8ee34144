#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu at a fractional scale: fullscreen on an Xvfb screen of 1920x1080 (under openbox),
# the frame 1440x1080 between black bars. Esc pauses the world under the panel; the scaled
# places of Settings, the volume slider (dragged and let go: "volume" in the file), Back and
# Save and return to the worlds work it; the settings screen's Fullscreen leaves the fullscreen
# and is written to the file.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
qt_write_settings '{"fullscreen": true, "volume": 80}'
qt_start_xvfb 1920x1080
qt_start_wm
qt_start_game
qt_wait_window
qt_wait_size 1920 1080 "a start with \"fullscreen\": true"
qt_wait_for 10 "the start screen, fullscreen" qt_frame_is_start_screen
qt_hold_frame "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y" 0.3
xdotool mousemove 5 5
qt_wait_for 10 "the player to land in world 'flat' at 1440x1080" qt_frame_is_landed
qt_hold_frame $(($(qt_cell_x 7) + QT_TILE / 2)) $(($(qt_cell_y 10) + QT_TILE / 2)) 1.5
xdotool mousemove 5 5
qt_wait_for 3 "grass cell (7,10) to show sky after holding the button on its scaled place" \
    qt_frame_cell_is_sky "$(qt_cell_x 7)" "$(qt_cell_y 10)"

qt_frame_is_paused() {
    qt_frame_of "$1" && qt_same_colour "$(pix at "$FRAME" 10 10)" "$DIMMED_SKY" 3 &&
        qt_same_colour "$(pix at "$FRAME" 150 300)" "$PANEL" 3
}
qt_frame_is_settings() {
    qt_frame_of "$1" && qt_same_colour "$(pix at "$FRAME" 10 10)" "$DIMMED_SKY" 3 &&
        qt_same_colour "$(pix at "$FRAME" 45 45)" "$PANEL" 3
}
# click_frame FX FY: a press and release at the scaled place of a frame point.
click_frame() {
    qt_to_window "$1" "$2"
    xdotool mousemove "$WX" "$WY" click 1
}

xdotool key Escape
qt_wait_for 3 "the pause panel at 1440x1080" qt_frame_is_paused
# A press in the bar beside the panel's Settings row presses nothing.
xdotool mousemove 100 540 click 1
qt_sync_panel
qt_frame_shot after-bar-press
qt_frame_is_paused "$SHOT" || qt_fail "a press in the black bar changed the pause panel [$(basename "$SHOT")]"
click_frame "$QT_MENU_X" "$QT_PAUSE_SETTINGS_Y"
qt_wait_for 3 "the settings screen after a click on the scaled Settings" qt_frame_is_settings

span=$((QT_VOLUME_X100 - QT_VOLUME_X0))
qt_to_window $((QT_VOLUME_X0 + 80 * span / 100)) "$QT_SETTINGS_VOLUME_Y"
xdotool mousemove "$WX" "$WY"
xdotool mousedown 1
for v in 60 40 20; do
    qt_to_window $((QT_VOLUME_X0 + (v * span + 50) / 100)) "$QT_SETTINGS_VOLUME_Y"
    xdotool mousemove "$WX" "$WY"
    sleep 0.1
done
xdotool mouseup 1
qt_wait_setting volume 20 "the scaled slider dragged from 80 to 20"

click_frame "$QT_SETTINGS_X" "$QT_SETTINGS_BACK_Y"
qt_wait_for 3 "the pause panel after Back" qt_frame_is_paused
click_frame "$QT_MENU_X" "$QT_PAUSE_RETURN_Y"
xdotool mousemove 5 5
qt_wait_for 5 "the start screen after the scaled Save and return to the worlds" qt_frame_is_start_screen
qt_check_flat_saved 7 10 "the grid saved by Save and return to the worlds at 1440x1080"

# The start screen's panel, its Settings, and Fullscreen there: back to the window.
xdotool key Escape
qt_wait_for 3 "the start screen's panel at 1440x1080" qt_shows_panel
click_frame "$QT_MENU_X" "$QT_START_SETTINGS_Y"
qt_wait_for 3 "the settings screen from the start screen" qt_frame_is_settings
click_frame "$QT_SETTINGS_X" "$QT_SETTINGS_FULLSCREEN_Y"
qt_wait_size 800 600 "after a click on Fullscreen"
qt_wait_setting fullscreen false "a click on Fullscreen"
qt_close
qt_expect_exit 3 "the close on the start screen"
[ "$(qt_settings_value volume)" = 20 ] || qt_fail "\"volume\" is $(qt_settings_value volume) after the close, expected 20"
qt_log "passed"
