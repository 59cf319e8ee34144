#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Maximised under a real window manager (openbox, through _NET_WM_STATE with wmctrl) is kept as
# "maximized": true, never as the maximised size; the next start opens maximised, within the
# screen; F11 then toggles every time, each press checked by the window's _NET_WM_STATE, its size
# and the settings file, and leaving the fullscreen returns to the maximised window; taken back,
# the window is 800x600 again and "maximized" false. A window resized to the screen's size stays
# a window in the file, and F11 enters the fullscreen from it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_start_xvfb 1024x768
qt_start_wm

# qt_wm_state_has STATE: the window's _NET_WM_STATE holds _NET_WM_STATE_STATE.
qt_wm_state_has() {
    xprop -id "$WID" _NET_WM_STATE | grep -q "_NET_WM_STATE_$1\\b"
}

# qt_wait_wm_state STATE yes|no WHAT: waits up to 5 s for the window manager's state.
qt_wait_wm_state() {
    for _ in $(seq 50); do
        if qt_wm_state_has "$1"; then [ "$2" = yes ] && return 0; else [ "$2" = no ] && return 0; fi
        sleep 0.1
    done
    qt_fail "$3: the window's state is '$(xprop -id "$WID" _NET_WM_STATE)', expected ${1,,} $2"
}

# qt_expect_maximized WHAT: maximised as the window manager has it, larger than 800x600, the
# window with its frame within the 1024x768 screen; sets MAX_W and MAX_H.
qt_expect_maximized() {
    qt_wait_wm_state MAXIMIZED_VERT yes "$1"
    qt_wait_wm_state MAXIMIZED_HORZ yes "$1"
    qt_wait_wm_state FULLSCREEN no "$1"
    local frame left top right bottom
    for _ in $(seq 50); do
        qt_window_size
        [ "$WIN_W" -gt 800 ] && [ "$WIN_H" -gt 600 ] && break
        sleep 0.1
    done
    [ "$WIN_W" -gt 800 ] && [ "$WIN_H" -gt 600 ] || qt_fail "$1: maximised, the window is only ${WIN_W}x$WIN_H"
    # The outer edges of the window manager's frame around the window.
    frame=$(xwininfo -frame -id "$WID" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, x + w, y + h}')
    read -r left top right bottom <<<"$frame"
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1024 ] && [ "$bottom" -le 768 ] ||
        qt_fail "$1: the maximised window and its frame reach from ($left,$top) to ($right,$bottom), past the 1024x768 screen"
    MAX_W=$WIN_W MAX_H=$WIN_H
}

qt_start_game
qt_wait_window
qt_wait_start_screen
wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz
qt_expect_maximized "after wmctrl's maximise"
qt_wait_for 5 "the start screen scaled into the maximised ${MAX_W}x$MAX_H window" qt_frame_is_start_screen
# Written once the size has settled, in the same write as any "window_size".
qt_wait_setting maximized true "after maximising"
[ -z "$(qt_settings_value window_size)" ] || qt_fail "the maximised size was written as \"window_size\": $(qt_settings_value window_size)"
[ "$(qt_settings_value fullscreen)" != true ] || qt_fail "the maximised window was written as fullscreen"
qt_close
qt_expect_exit 3 "the close of the maximised window"
[ "$(qt_settings_value maximized)" = true ] || qt_fail "after closing the maximised window \"maximized\" is $(qt_settings_value maximized)"
[ -z "$(qt_settings_value window_size)" ] || qt_fail "closing the maximised window wrote \"window_size\": $(qt_settings_value window_size)"

# The next start: maximised again, within the screen.
qt_start_game
qt_wait_window
qt_expect_maximized "the start after closing maximised"
qt_wait_for 5 "the start screen in the maximised window at the next start" qt_frame_is_start_screen

# F11 toggles in both directions, every time.
for press in 1 2 3 4; do
    xdotool key F11
    if [ $((press % 2)) = 1 ]; then
        qt_wait_wm_state FULLSCREEN yes "F11 number $press"
        qt_wait_size 1024 768 "F11 number $press, into the fullscreen"
        qt_wait_setting fullscreen true "F11 number $press"
    else
        qt_expect_maximized "F11 number $press, back to the maximised window"
        qt_wait_setting fullscreen false "F11 number $press"
    fi
    qt_wait_for 5 "the start screen after F11 number $press" qt_frame_is_start_screen
    [ "$(qt_settings_value maximized)" = true ] || qt_fail "after F11 number $press \"maximized\" is $(qt_settings_value maximized)"
done

# Taken back: the game's own size, and no longer maximised in the file.
wmctrl -i -r "$WID" -b remove,maximized_vert,maximized_horz
qt_wait_size 800 600 "after the maximise was taken back"
qt_wait_setting maximized false "after the maximise was taken back"
[ -z "$(qt_settings_value window_size)" ] || qt_fail "a window never resized by hand wrote \"window_size\": $(qt_settings_value window_size)"

# Resized to exactly the screen's size, as a tiling window manager gives its only window: still
# a window, of that size; F11 then enters the fullscreen and leaves it again.
xdotool windowmove "$WID" 0 0
xdotool windowsize "$WID" 1024 768
qt_wait_size 1024 768 "after a resize to the screen's size"
qt_wait_setting window_size "[1024,768]" "after a resize to the screen's size"
[ "$(qt_settings_value fullscreen)" = false ] || qt_fail "a window as large as the screen was written as \"fullscreen\": $(qt_settings_value fullscreen)"
qt_wait_wm_state FULLSCREEN no "a window resized to the screen's size"
xdotool key F11
qt_wait_wm_state FULLSCREEN yes "F11 in the window as large as the screen"
qt_wait_setting fullscreen true "F11 in the window as large as the screen"
xdotool key F11
qt_wait_wm_state FULLSCREEN no "F11 again in the window as large as the screen"
qt_wait_setting fullscreen false "F11 again in the window as large as the screen"
qt_close
qt_expect_exit 3 "the close of the window as large as the screen"
[ "$(qt_settings_value window_size)" = "[1024,768]" ] || qt_fail "after closing, \"window_size\" is $(qt_settings_value window_size), expected [1024,768]"
[ "$(qt_settings_value maximized)" = false ] || qt_fail "after closing, \"maximized\" is $(qt_settings_value maximized)"
qt_log "passed"
