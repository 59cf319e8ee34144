#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keys from a settings file with lists the game cannot use ("walk_left": ["Nope"], "mute":
# ["F11"]), names typed in any case ("up", "w", "SPACE") and the menu bound to P: each unusable
# list is told on stderr with what is used instead; in the world Esc still opens and closes the
# menu and P does too; the keys screen (Esc, Settings, Keys by the keys) is kept as screenshots, with the first row
# lit and with Menu's.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/keys_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
mkdir -p "$QT_TMP/config/quarrytale"
printf '%s' '{"keys": {"walk_left": ["Nope"], "mute": ["F11"], "jump": ["up", "w", "SPACE"], "menu": ["P"]}}' \
    >"$QT_TMP/config/quarrytale/settings.json"
qt_start_xvfb
qt_start_game
qt_wait_window
qt_enter_flat_world
for told in 'walk_left.*using Left, A' 'mute.*using M'; do
    grep -q "$told" "$QT_TMP/game.stderr" || qt_fail "no line on stderr matching '$told' (stderr: $(qt_game_stderr))"
done

# Esc and P each open the menu and each close it.
for pair in "Escape P" "P Escape" "Escape Escape" "P P"; do
    read -r open close <<<"$pair"
    xdotool key "$open"
    qt_wait_for 3 "the pause panel after $open in the world" qt_shows_panel
    xdotool key "$close"
    qt_wait_for 3 "the world again after $close on the pause panel" qt_is_landed_on_flat
done
# W, bound as "w", jumps.
qt_expect_one_jump w

# Esc, Settings, Keys: Down six times on the settings screen reaches Keys.
qt_shot world-before-keys
before_settings=$SHOT
xdotool key --delay 120 Escape Down Return
qt_wait_settled 3 "the settings screen over the world" "$before_settings"
qt_shot settings-screen
before_keys=$SHOT
xdotool key --delay 120 Down Down Down Down Down Return
qt_wait_settled 3 "the keys screen" "$before_keys"
qt_shot keys-screen
# Menu's row, the seventeenth, lit: "Escape, P".
before_row=$SHOT
for _ in $(seq 16); do xdotool key Down; sleep 0.05; done
qt_wait_settled 3 "the keys screen with Menu's row lit" "$before_row"
qt_shot keys-screen-menu-row
xdotool key --delay 120 Escape Escape Escape
qt_wait_for 3 "the world again after Esc three times" qt_is_landed_on_flat
qt_close
qt_expect_exit 3 "the close in the world"
qt_log "passed"
