#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game's menu in a world: Esc dims the world under the pause panel and holds it still; its
# Settings opens the settings screen, where the volume slider dragged by the mouse writes
# "volume" to the settings file when let go, and Mute, Autosave and Show hints write
# theirs at a click; Down, Return and Esc work the panel from the keyboard; Esc back and Esc
# again go on with the world; the same settings are there at the next start.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
qt_init "$@"
qt_play_flat_world
qt_pointer_away

# qt_is_paused SHOT: the sky dimmed, the pause panel with its first row lit.
qt_is_paused() {
    qt_same_colour "$(pix at "$1" 10 10)" "$DIMMED_SKY" 3 &&
        qt_same_colour "$(pix at "$1" 150 300)" "$PANEL" 2 &&
        qt_same_colour "$(pix at "$1" 165 180)" "$MENU_LIT" 2
}
qt_is_settings() {
    qt_same_colour "$(pix at "$1" 10 10)" "$DIMMED_SKY" 3 &&
        qt_same_colour "$(pix at "$1" 45 45)" "$PANEL" 2
}
# click FX FY: a press and release at a frame point (the window is the frame here).
click() {
    xdotool mousemove --window "$WID" "$1" "$2" click 1
}

xdotool key Escape
qt_wait_for 3 "the pause panel over the dimmed world after Esc" qt_is_paused
PAUSED=$QT_LAST_SHOT
# Held still: Right held for a second moves nothing under the panel.
qt_key_hold Right 1
qt_sync_panel
qt_shot still-paused
differ=$(pix differ "$PAUSED" "$SHOT")
[ "$differ" = 0 ] || qt_fail "the paused world changed under the panel while Right was held: $differ pixels [$(basename "$SHOT")]"

click "$QT_MENU_X" "$QT_PAUSE_SETTINGS_Y"
qt_wait_for 3 "the settings screen after a click on Settings" qt_is_settings

# The slider: pressed at 80 (where its knob is), dragged to 30 and let go.
y=$QT_SETTINGS_VOLUME_Y
span=$((QT_VOLUME_X100 - QT_VOLUME_X0))
xdotool mousemove --window "$WID" $((QT_VOLUME_X0 + 80 * span / 100)) "$y"
xdotool mousedown 1
for v in 70 60 50 40 30; do
    xdotool mousemove --window "$WID" $((QT_VOLUME_X0 + (v * span + 50) / 100)) "$y"
    sleep 0.1
done
# The knob at 30 (its white across the track), and nothing written while it is held.
knob_at_30() {
    qt_same_colour "$(pix at "$1" $((QT_VOLUME_X0 + 30 * (QT_VOLUME_X100 - QT_VOLUME_X0) / 100)) "$y")" 255,255,255 2
}
qt_wait_for 3 "the slider's knob dragged to 30" knob_at_30
[ "$(qt_settings_value volume)" != 30 ] || qt_fail "\"volume\" was written before the slider was let go"
xdotool mouseup 1
qt_wait_setting volume 30 "the volume slider dragged from 80 to 30"

click "$QT_SETTINGS_X" "$QT_SETTINGS_MUTE_Y"
qt_wait_setting muted true "a click on Mute"
click "$QT_SETTINGS_X" "$QT_SETTINGS_AUTOSAVE_Y"
qt_wait_setting autosave_minutes 10 "a click on Autosave (5 minutes before)"
click "$QT_SETTINGS_X" "$QT_SETTINGS_MINING_Y"
qt_wait_setting show_mining_progress true "a click on Show hints"
qt_pointer_away
qt_shot settings-changed

# Esc back to the panel, where Settings is lit; Esc again goes on with the world.
xdotool key Escape
qt_wait_for 3 "the pause panel with Settings lit after Esc on the settings screen" qt_row_lit 244
xdotool key Up Return
qt_wait_for 3 "the world again after Up and Return on Resume" qt_is_landed_on_flat
xdotool key Escape
qt_wait_for 3 "the pause panel again" qt_is_paused
xdotool key Escape
qt_wait_for 3 "the world again after Esc" qt_is_landed_on_flat

qt_close
qt_expect_exit 3 "the close in world 'flat'"
for kv in volume=30 muted=true autosave_minutes=10 show_mining_progress=true; do
    [ "$(qt_settings_value "${kv%=*}")" = "${kv#*=}" ] || qt_fail "after the close \"${kv%=*}\" is $(qt_settings_value "${kv%=*}"), expected ${kv#*=}"
done
qt_log "passed"
