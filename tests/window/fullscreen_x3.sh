#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fullscreen at exactly three times the frame (an Xvfb screen of 2400x1800, under openbox):
# F11 and Alt+Return toggle the desktop's fullscreen; each frame pixel is then a 3x3 square of
# the 800x600 frame of the same state, for the start screen and for a world (drawn on the CPU at
# every scale, as Xvfb's GL is llvmpipe: no GL is loaded); presses at the scaled positions enter
# the world and mine the tile; the choice is kept in the settings file and the next start opens
# fullscreen.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
qt_start_xvfb 2400x1800
qt_start_wm
qt_start_game
qt_wait_window
qt_wait_size 800 600 "the first start with no settings file"
# Xvfb's GL is llvmpipe: the frame is drawn on the CPU at every scale, the whole ones too, and no
# GL is loaded.
! grep -q '_dri\.so\|libGLX' "/proc/$GAME_PID/maps" || qt_fail "the game loaded GL where it would run on the CPU"

# compare_x3 NAME: the window, fullscreen now, shows each pixel of the windowed shot $WINDOWED
# as a 3x3 square (with the pointer on the same frame pixel in both).
compare_x3() {
    qt_wait_size 2400 1800 "$1"
    local bad=""
    for _ in $(seq 20); do
        qt_shot "$1"
        bad=$(fit squares "$SHOT" "$WINDOWED" 3)
        [ "$bad" = 0 ] && return 0
        sleep 0.1
    done
    qt_fail "$1: $bad pixels of the 2400x1800 screen differ from the 800x600 frame scaled by 3 [$(basename "$SHOT") against $(basename "$WINDOWED")]"
}

xdotool mousemove --window "$WID" 20 580
qt_wait_start_screen
WINDOWED=$QT_LAST_SHOT
xdotool key F11
compare_x3 "the start screen after F11"
xprop -id "$WID" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
    qt_fail "after F11 the window's _NET_WM_STATE is '$(xprop -id "$WID" _NET_WM_STATE)', expected fullscreen"
qt_wait_setting fullscreen true "after F11"

# The world's line at its scaled place enters the world.
qt_hold_frame "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y" 0.3
xdotool mousemove 61 1741  # frame (20, 580)
qt_wait_for 10 "the player to land in world 'flat', fullscreen" qt_frame_is_landed

# The world: Alt+Return back to the window, a shot, Alt+Return again, the same frame scaled.
xdotool key alt+Return
qt_wait_size 800 600 "after Alt+Return in the world"
qt_wait_setting fullscreen false "after Alt+Return"
xdotool mousemove --window "$WID" 20 580
qt_wait_for 3 "the world drawn at 800x600 again" qt_is_landed_on_flat
WINDOWED=$QT_LAST_SHOT
xdotool key alt+Return
xdotool mousemove 61 1741
compare_x3 "the world after Alt+Return twice"

# Mining at the tile's scaled place: grass cell (7,10) is drawn at frame (496,396).
qt_hold_frame $(($(qt_cell_x 7) + QT_TILE / 2)) $(($(qt_cell_y 10) + QT_TILE / 2)) 1.5
xdotool mousemove 61 1741
qt_wait_for 3 "grass cell (7,10) to show sky after holding the button on its scaled place" \
    qt_frame_cell_is_sky "$(qt_cell_x 7)" "$(qt_cell_y 10)"

qt_close
qt_expect_exit 3 "the WM_DELETE_WINDOW close request, fullscreen"
qt_check_flat_saved 7 10 "the grid saved after mining fullscreen"
[ "$(qt_settings_value fullscreen)" = true ] || qt_fail "the settings file's \"fullscreen\" is $(qt_settings_value fullscreen) after closing fullscreen"
[ -z "$(qt_settings_value window_size)" ] || qt_fail "a window size was written ($(qt_settings_value window_size)) though the window was never resized"

# The next start opens as it was left: fullscreen.
qt_start_game
qt_wait_window
qt_wait_size 2400 1800 "the second start, left fullscreen"
qt_wait_for 10 "the start screen, fullscreen at the second start" qt_frame_is_start_screen
qt_close
qt_expect_exit 3 "the close at the second start"
qt_log "passed"
