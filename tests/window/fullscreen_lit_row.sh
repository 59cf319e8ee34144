#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The lit row stays under a still pointer when the screen changes under it: on the settings
# screen (from the start screen's panel), a click on Fullscreen switches the window to fill the
# 1024x768 screen (under openbox, the window placed so that the row under the unmoved pointer is
# then Autosave); Fullscreen stays lit and the row now under the pointer does not light until
# the pointer moves, when it does.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_start_xvfb 1024x768
qt_start_wm
qt_start_game
qt_wait_window
qt_wait_size 800 600 "the start"
qt_wait_start_screen
# The pointer on the screen's y 416 is on the frame's y 325, Autosave's row, once the frame
# fills the screen at 1.28 times its size; on the window's Fullscreen row (y 241 to 281, at
# 1:1) before, with the window's top between 139 and 171.
# (The window manager puts its frame where the window is asked to be: asked again, less its
# frame's height.)
xdotool windowmove --sync "$WID" 184 150 || true
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$WID")"
xdotool windowmove --sync "$WID" 184 $((150 - (Y - 150))) || true
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$WID")"
px=$((X + QT_SETTINGS_X)) py=416
[ $((py - Y)) -ge 245 ] && [ $((py - Y)) -le 277 ] ||
    qt_fail "the window's top is at $Y: the screen's y 416 is not on its Fullscreen row"

# row_lit Y SHOT: most of the row at frame y Y has the lit row's colour.
row_lit() {
    qt_frame_of "$2" && [ "$(pix count "$FRAME" 60 $(($1 - 20)) 680 40 "$MENU_LIT" 3)" -gt 15000 ]
}
fullscreen_lit_alone() {
    row_lit "$QT_SETTINGS_FULLSCREEN_Y" "$1" && ! row_lit "$QT_SETTINGS_AUTOSAVE_Y" "$1"
}
autosave_lit_alone() {
    row_lit "$QT_SETTINGS_AUTOSAVE_Y" "$1" && ! row_lit "$QT_SETTINGS_FULLSCREEN_Y" "$1"
}

qt_frame_shot before-settings
before_settings=$FRAME
xdotool key Escape Down Return
qt_wait_settled 3 "the settings screen" "$before_settings"
xdotool mousemove $((px - 4)) $((py - 4))
sleep 0.1
xdotool mousemove "$px" "$py"
qt_wait_for 3 "the settings screen with Fullscreen lit under the pointer" fullscreen_lit_alone
xdotool click 1
qt_wait_size 1024 768 "after a click on Fullscreen"
qt_wait_setting fullscreen true "a click on Fullscreen"
sleep 0.5
qt_frame_shot after-toggle
fullscreen_lit_alone "$SHOT" ||
    qt_fail "after the fullscreen toggle under the still pointer Fullscreen is not the one row lit [$(basename "$SHOT")]"
xdotool mousemove $((px + 2)) $((py + 1))
qt_wait_for 3 "Autosave lit once the pointer moves over it" autosave_lit_alone
qt_close
qt_expect_exit 3 "the close on the settings screen"
qt_log "passed"
