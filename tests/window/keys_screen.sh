#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The keys screen in a world: Esc, Settings, Keys; Jump chosen by a click and J pressed binds
# Jump to J alone, written at once as "keys": {"jump": ["J"]}; back in the world J jumps and W
# no longer does; Reset to defaults takes "keys" back to none and W jumps again; F11 while a key
# is awaited switches the fullscreen and binds nothing, and the key after it is bound; so does
# Alt+Return (its Alt binds nothing), and Alt let go alone binds "Left Alt".
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
source "$(dirname "$0")/keys_lib.sh"
qt_init "$@"
qt_play_flat_world
qt_pointer_away

read -r thumb_x thumb_y <<<"$QT_KEYS_THUMB"
qt_is_settings() {
    qt_same_colour "$(pix at "$1" 10 10)" "$DIMMED_SKY" 3 &&
        qt_same_colour "$(pix at "$1" 45 45)" "$PANEL" 2
}
qt_is_keys_screen() {
    qt_is_settings "$1" && qt_same_colour "$(pix at "$1" "$thumb_x" "$thumb_y")" 255,255,255 2
}
click() {
    xdotool mousemove --window "$WID" "$1" "$2" click 1
    sleep 0.3
}
# open_keys: from the world, Esc, Settings, Keys.
open_keys() {
    xdotool key Escape
    sleep 0.3
    click "$QT_MENU_X" "$QT_PAUSE_SETTINGS_Y"
    qt_wait_for 3 "the settings screen after a click on Settings" qt_is_settings
    click "$QT_SETTINGS_X" "$QT_SETTINGS_KEYS_Y"
    qt_wait_for 3 "the keys screen after a click on Keys" qt_is_keys_screen
}
# back_to_world: Esc from the keys screen to the settings, the panel, the world.
back_to_world() {
    qt_pointer_away
    xdotool key Escape
    sleep 0.2
    xdotool key Escape
    sleep 0.2
    xdotool key Escape
    qt_wait_for 3 "the world again after Esc three times" qt_is_landed_on_flat
}

open_keys
click "$QT_KEYS_X" "$QT_KEYS_JUMP_Y"
qt_pointer_away
qt_shot waiting-for-jump
[ -z "$(qt_settings_value keys)" ] || qt_fail "\"keys\" written before a key was pressed: $(qt_settings_value keys)"
xdotool key j
qt_wait_setting keys '{"jump":["J"]}' "Jump chosen and J pressed"
qt_shot jump-bound
back_to_world

qt_expect_one_jump j
xdotool key w
sleep 0.3
qt_shot after-w
qt_standing "$SHOT" || qt_fail "W jumped, though Jump is bound to J alone [$(basename "$SHOT")]"
qt_log "J jumps, W does not"

open_keys
click "$QT_KEYS_X" "$QT_KEYS_RESET_Y"
qt_wait_setting keys '{}' "Reset to defaults"
back_to_world
qt_expect_one_jump w

# F11 while a key is awaited is the window's own: it switches the fullscreen, binds nothing,
# and the wait goes on, so K then binds Jump.
open_keys
click "$QT_KEYS_X" "$QT_KEYS_JUMP_Y"
xdotool key F11
qt_wait_setting fullscreen true "F11 while a key for Jump is awaited"
sleep 0.5
qt_shot f11-refused
[ "$(qt_settings_value keys)" = '{}' ] || qt_fail "F11 was bound: \"keys\" is $(qt_settings_value keys)"
xdotool key k
qt_wait_setting keys '{"jump":["K"]}' "K after F11"

# Alt+Return while a key is awaited is the window's own too: the Alt held for it binds nothing (a
# modifier binds only when it is let go with no other key pressed since), the fullscreen switches
# back, and the wait goes on; Alt let go alone then binds "Left Alt". (Jump is still the lit row:
# Return chooses it again.)
xdotool key Return
sleep 0.3
xdotool key alt+Return
qt_wait_setting fullscreen false "Alt+Return while a key for Jump is awaited"
sleep 0.5
qt_shot alt-return-refused
[ "$(qt_settings_value keys)" = '{"jump":["K"]}' ] ||
    qt_fail "Alt+Return was bound: \"keys\" is $(qt_settings_value keys) [$(basename "$SHOT")]"
xdotool key alt
qt_wait_setting keys '{"jump":["Left Alt"]}' "Alt alone after Alt+Return"

qt_close
qt_expect_exit 3 "the close in world 'flat'"
qt_log "passed"
