#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fullscreen at a fractional scale (an Xvfb screen of 1920x1080, under openbox), opened so from
# the settings file: the frame is 1440x1080, centred, black bars beside it; a press in the bars
# presses nothing; the scaled places of the world's line and of a tile enter and mine; F11 and
# Alt+Return type nothing into the name field and do nothing else; F11 back to the window is
# kept for the next start. Under Xvfb GL is llvmpipe, so the frame is laid into the window's own
# surface with no GL loaded at all; window.letterbox_gl runs it all again with
# QUARRYTALE_RENDERER=gl, through GL.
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
if [ "${QUARRYTALE_RENDERER:-}" = gl ]; then
    grep -q '_dri\.so' "/proc/$GAME_PID/maps" || qt_fail "QUARRYTALE_RENDERER=gl, and the game has loaded no GL driver"
elif grep -q '_dri\.so\|libGLX' "/proc/$GAME_PID/maps"; then
    # Xvfb's GL is llvmpipe: the X server offers no DRI, and the game loads no GL at all.
    qt_fail "the game loaded GL where it would run on the CPU: $(grep -o '[^/]*\(_dri\.so\|libGLX[^ ]*\)' "/proc/$GAME_PID/maps" | sort -u | tr '\n' ' ')"
fi
qt_wait_for 10 "the start screen, fullscreen" qt_frame_is_start_screen

# The bars, and the frame's edges: sky in its first and last columns.
qt_frame_shot start-fullscreen
[ "$VIEW" = "240 0 1440 1080" ] || qt_fail "the frame's view is computed as '$VIEW'"
for bar in "0 0 240 1080" "1680 0 240 1080"; do
    # shellcheck disable=SC2086
    lit=$(fit black "$SHOT" $bar)
    [ "$lit" = 0 ] || qt_fail "$lit pixels of the bar ($bar) are not black [$(basename "$SHOT")]"
done
for x in 240 1679; do
    qt_expect_pixel "$SHOT" "$x" 540 "$SKY" "the frame's edge column at screen x $x"
done
qt_expect_pixel "$SHOT" 239 540 0,0,0 "the left bar next to the frame"

# A hold in the left bar at the height of the world's line: nothing is entered.
qt_to_window "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y"
qt_click_hold 100 "$WY" 0.4
qt_click_hold 1800 "$WY" 0.4
qt_sync_start
[ ! -e "$WORK/world_items/flat.json" ] || qt_fail "a hold in the black bars entered the world"
qt_frame_shot after-bar-presses
qt_is_start_screen "$FRAME" || qt_fail "the start screen changed after presses in the bars [$(basename "$SHOT")]"

# F11 and Alt+Return in the name field: the typed name is all that is in it, and they make
# nothing; afterwards Return still makes the world of that name.
qt_to_window 150 75
xdotool mousemove "$WX" "$WY" click 1
qt_wait_for 3 "the name field after a click on the scaled make-world button" qt_frame_is_not_start_screen
qt_frame_of "$QT_LAST_SHOT"
EMPTY=$QT_TMP/empty-field.ppm
cp "$FRAME" "$EMPTY"
xdotool type --delay 50 abc
xdotool mousemove 5 5
qt_wait_settled 3 "the name typed in the field" "$EMPTY"
qt_frame_of "$QT_LAST_SHOT"
TYPED=$QT_TMP/typed-field.ppm
cp "$FRAME" "$TYPED"
for k in F11 F11 alt+Return alt+Return alt+KP_Enter alt+KP_Enter; do
    xdotool key "$k"
    sleep 0.6
done
qt_wait_size 1920 1080 "after F11 and Alt+Return twice each"
xdotool mousemove 5 5
frame_is_typed() {
    qt_frame_of "$1" && [ "$(pix differ "$TYPED" "$FRAME")" = 0 ]
}
qt_wait_for 3 "the name field as it was typed, fullscreen again" frame_is_typed
qt_frame_of "$QT_LAST_SHOT"
differ=$(pix differ "$TYPED" "$FRAME")
[ "$differ" = 0 ] || qt_fail "the name field changed under F11 and Alt+Return: $differ pixels differ [$(basename "$SHOT")]"
[ -z "$(qt_world_files | tr ' ' '\n' | grep -v flat)" ] || qt_fail "F11 or Alt+Return made a world: $(qt_world_files)"
xdotool key Return
qt_wait_world abc || qt_fail "Return after the toggles did not make world 'abc' ($(qt_world_files))"
qt_wait_for 10 "the new world in place of the start screen" qt_frame_is_not_start_screen

qt_close
qt_expect_exit 3 "the close in world 'abc'"

# Second start, into 'flat' (the only world again): enter and mine at the scaled places.
rm "$WORK/worlds/abc.json" "$WORK/world_items/abc.json"
qt_start_game
qt_wait_window
qt_wait_size 1920 1080 "the second start"
qt_wait_for 10 "the start screen at the second start" qt_frame_is_start_screen
qt_hold_frame "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y" 0.3
xdotool mousemove 5 5
qt_wait_for 10 "the player to land in world 'flat' at 1440x1080" qt_frame_is_landed
qt_hold_frame $(($(qt_cell_x 7) + QT_TILE / 2)) $(($(qt_cell_y 10) + QT_TILE / 2)) 1.5
xdotool mousemove 5 5
qt_wait_for 3 "grass cell (7,10) to show sky after holding the button on its scaled place" \
    qt_frame_cell_is_sky "$(qt_cell_x 7)" "$(qt_cell_y 10)"
xdotool key F11
qt_wait_size 800 600 "after F11"
qt_wait_setting fullscreen false "after F11"
qt_close
qt_expect_exit 3 "the close in world 'flat'"
qt_check_flat_saved 7 10 "the grid saved after mining at 1440x1080"
[ "$(qt_settings_value volume)" = 80 ] || qt_fail "the settings file lost its \"volume\""
qt_log "passed"
