#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keys bound in the settings file: L walks right and D no more, K jumps, X selects slot 1 while
# 1 selects nothing and 2 is still slot 2's; a name SDL does not know is one line on stderr and
# leaves that action's default (M); nothing changed, the file is not written.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/keys_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
printf '{"dirt": 3, "stone": 2}' >"$WORK/world_items/flat.json"
settings=$QT_TMP/config/quarrytale/settings.json
mkdir -p "$(dirname "$settings")"
printf '%s\n' '{"keys": {"walk_right": ["L"], "jump": ["K"], "slot_1": ["X"], "mute": ["Nope"]}}' >"$settings"
cp "$settings" "$QT_TMP/settings.before"
qt_start_xvfb
qt_start_game
qt_wait_window
qt_enter_flat_world_by_click

want="quarrytale: settings $settings: \"keys\": \"mute\": SDL knows no key \"Nope\"; using M"
[ "$(cat "$QT_TMP/game.stderr")" = "$want" ] ||
    qt_fail "stderr is '$(qt_game_stderr)', expected the one line '$want'"

qt_expect_walks d 0 "D, no longer walking right"
qt_expect_one_jump k
xdotool key w
qt_sync_world
qt_shot after-w
qt_standing "$SHOT" || qt_fail "W jumped, though jump is bound to K alone [$(basename "$SHOT")]"
xdotool key x
qt_expect_selected 0 2 "X, bound to slot 1"
xdotool key 2
qt_expect_selected 1 2 "2, still slot 2's"
xdotool key 1
qt_sync_world
qt_expect_selected 1 2 "1, bound to nothing now"
qt_expect_walks l -1 "L, bound to walking right"
qt_log "passed: the bindings of the settings file were the keys"

qt_close
qt_expect_exit 3 "the close request"
cmp -s "$settings" "$QT_TMP/settings.before" ||
    qt_fail "the settings file changed though no setting did: $(tr '\n' ' ' <"$settings" | cut -c1-300)"
