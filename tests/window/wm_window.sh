#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window under a real window manager (openbox, driven through _NET_WM_STATE with wmctrl):
# maximised, resized and made fullscreen, the frame fills it as large as it fits; maximised is
# written as "maximized", never as its size; the size it was left at is written once the resizing
# settles and the next start opens at it; sizes too large or too small are clamped; a broken
# settings file gives 800x600 and is never written.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_start_xvfb 1600x1200
qt_start_wm
SETTINGS=$QT_TMP/config/quarrytale/settings.json

qt_start_game
qt_wait_window
qt_wait_start_screen
qt_shot start-800x600
START=$SHOT

# Maximised: the frame scaled into the larger window, the size written when it has settled.
wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz
for _ in $(seq 50); do
    qt_window_size
    [ "$WIN_W" -gt 800 ] && break
    sleep 0.1
done
[ "$WIN_W" -gt 800 ] || qt_fail "wmctrl's maximise left the window at ${WIN_W}x${WIN_H}"
MAX_W=$WIN_W MAX_H=$WIN_H
qt_wait_for 5 "the start screen scaled into the maximised ${MAX_W}x${MAX_H} window" qt_frame_is_start_screen
qt_wait_setting maximized true "after maximising"
[ -z "$(qt_settings_value window_size)" ] || qt_fail "the maximised size was written as \"window_size\": $(qt_settings_value window_size)"

# The window manager's fullscreen: exactly x2, the 800x600 frame as 2x2 squares.
wmctrl -i -r "$WID" -b remove,maximized_vert,maximized_horz
qt_wait_size 800 600 "after the maximise was taken back"
qt_wait_setting maximized false "after the maximise was taken back"
wmctrl -i -r "$WID" -b add,fullscreen
qt_wait_size 1600 1200 "after wmctrl's fullscreen"
bad=""
for _ in $(seq 20); do
    qt_shot wm-fullscreen
    bad=$(fit squares "$SHOT" "$START" 2)
    [ "$bad" = 0 ] && break
    sleep 0.1
done
[ "$bad" = 0 ] || qt_fail "in the window manager's fullscreen $bad pixels differ from the frame scaled by 2 [$(basename "$SHOT")]"
qt_wait_setting fullscreen true "after the window manager's fullscreen"
# F11 leaves the window manager's fullscreen too.
xdotool key F11
qt_wait_size 800 600 "after F11 in the window manager's fullscreen"
qt_wait_setting fullscreen false "after F11 left the window manager's fullscreen"

# A resize by hand: written once, after it settles.
xdotool windowsize "$WID" 1000 700
qt_wait_size 1000 700 "after xdotool windowsize"
qt_wait_setting window_size "[1000,700]" "after a resize to 1000x700"
qt_wait_for 5 "the start screen scaled into 1000x700" qt_frame_is_start_screen
qt_close
qt_expect_exit 3 "the close at 1000x700"

# The next start opens as it was left.
qt_start_game
qt_wait_window
qt_wait_size 1000 700 "the second start"
qt_close
qt_expect_exit 3 "the close at the second start"

# Sizes out of the display's reach, or below the smallest window, are clamped (openbox's
# usable area is the whole 1600x1200 screen less the window's frame).
for case in "5000,4000 large" "100,100 small"; do
    qt_write_settings "{\"window_size\": [${case% *}]}"
    qt_start_game
    qt_wait_window
    qt_window_size
    if [ "${case#* }" = small ]; then
        [ "$WIN_W" = 400 ] && [ "$WIN_H" = 300 ] || qt_fail "a window_size of [100, 100] opened a ${WIN_W}x${WIN_H} window, expected 400x300"
    else
        [ "$WIN_W" -le 1600 ] && [ "$WIN_H" -le 1200 ] && [ "$WIN_W" -ge 1400 ] ||
            qt_fail "a window_size of [5000, 4000] opened a ${WIN_W}x${WIN_H} window, expected one within the 1600x1200 screen"
    fi
    qt_wait_for 5 "the start screen in the clamped ${WIN_W}x${WIN_H} window" qt_frame_is_start_screen
    qt_close
    qt_expect_exit 3 "the close of the clamped window"
done

# A broken settings file: 800x600, windowed; F11 still toggles, and the file stays as it was.
printf '{"fullscreen": tru' >"$SETTINGS"
cp "$SETTINGS" "$QT_TMP/broken.json"
qt_start_game
qt_wait_window
qt_wait_size 800 600 "a start with a broken settings file"
qt_wait_start_screen
xdotool key F11
qt_wait_size 1600 1200 "F11 with a broken settings file"
qt_close
qt_expect_exit 3 "the close with a broken settings file"
cmp -s "$SETTINGS" "$QT_TMP/broken.json" || qt_fail "the broken settings file was written over"
grep -q 'settings' "$QT_TMP/game.stderr" || qt_fail "nothing on stderr about the broken settings file"
qt_log "passed"
