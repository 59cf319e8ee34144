#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fullscreen is what the game asked for, never a window that merely covers the screen: without a
# window manager, on a screen of exactly 800x600 (the game's own size), a start writes no
# "fullscreen": true, nor does one with a "window_size" larger than the screen; F11 toggles the
# setting every time, and a start left fullscreen is left by the first F11 (SDL wrote the
# fullscreen state into the window's _NET_WM_STATE before it was shown, and with no window
# manager nothing takes it away).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_start_xvfb 800x600

# qt_not_fullscreen_written WHAT: the settings file, if any, does not say fullscreen.
qt_not_fullscreen_written() {
    local got
    got=$(qt_settings_value fullscreen)
    [ "$got" != true ] || qt_fail "$1: the settings file says \"fullscreen\": true ($(tr '\n' ' ' <"$QT_TMP/config/quarrytale/settings.json"))"
}

# qt_f11 WANT WHAT: one F11, then the settings file says "fullscreen": WANT.
qt_f11() {
    xdotool key F11
    qt_wait_setting fullscreen "$1" "$2"
}

for case in "none" '{"window_size": [5000, 5000]}'; do
    rm -rf "$QT_TMP/config"
    [ "$case" = none ] || qt_write_settings "$case"
    qt_start_game
    qt_wait_window
    qt_wait_size 800 600 "a start on the 800x600 screen with settings $case"
    qt_wait_start_screen
    # More than the half-second a size takes to settle.
    sleep 1
    qt_not_fullscreen_written "a start with settings $case, the window as large as the screen"
    qt_close
    qt_expect_exit 3 "the close of the window as large as the screen"
    qt_not_fullscreen_written "the close of a window as large as the screen (settings $case)"
done

# Each F11 turns the setting over: three presses, three changes.
qt_start_game
qt_wait_window
qt_wait_start_screen
qt_f11 true "the first F11"
qt_f11 false "the second F11"
qt_f11 true "the third F11"
qt_close
qt_expect_exit 3 "the close after three F11s"
[ "$(qt_settings_value fullscreen)" = true ] || qt_fail "closed fullscreen, the settings file's \"fullscreen\" is $(qt_settings_value fullscreen)"

# Started fullscreen: the first F11 leaves it, the next enters it again.
qt_start_game
qt_wait_window
qt_wait_start_screen
sleep 0.5
[ "$(qt_settings_value fullscreen)" = true ] || qt_fail "a start left fullscreen changed \"fullscreen\" to $(qt_settings_value fullscreen) by itself"
qt_f11 false "the first F11 of a start left fullscreen"
qt_f11 true "the second F11 of a start left fullscreen"
qt_f11 false "the third F11 of a start left fullscreen"
qt_close
qt_expect_exit 3 "the close after leaving the fullscreen"
[ "$(qt_settings_value fullscreen)" = false ] || qt_fail "closed windowed, the settings file's \"fullscreen\" is $(qt_settings_value fullscreen)"
qt_log "passed"
