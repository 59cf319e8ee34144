#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A stored world that cannot be entered: holding the button on its line keeps the start screen
# and tells why in one line at the bottom of the panel (the rest of the screen as before); the
# reason is on stderr too, and the game still closes with status 0 having written nothing.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
# Six lines of a grid, the sixth broken.
printf '[\n["air"],\n["air"],\n["air"],\n["air"],\n["air",\n' >"$WORK/worlds/broken.json"
qt_start_xvfb
qt_start_game
qt_wait_window
qt_wait_start_screen
before=$QT_LAST_SHOT

BAND=160,100,60
# shellcheck disable=SC2086  # QT_NOTICE_BAND is X Y W H
has_notice() {
    [ "$(pix count "$1" $QT_NOTICE_BAND "$BAND" 2)" -gt 1000 ] &&
        [ "$(pix count "$1" $QT_NOTICE_BAND 0,0,0 120)" -gt 50 ]
}
xdotool mousemove --window "$WID" "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y"
xdotool mousedown 1
qt_wait_for 3 "the notice in the panel's bottom band ($QT_NOTICE_BAND) while the button is held on the broken world" has_notice
xdotool mouseup 1
qt_pointer_away
# The release taken (and the start screen's panel opened and closed over the notice meanwhile).
qt_sync_start
qt_shot notice
# The start screen stays: sky, panel and button where they were.
qt_is_start_screen "$SHOT" || qt_fail "the start screen went after choosing a broken world [$(basename "$SHOT")]"
has_notice "$SHOT" || qt_fail "the notice went when the button was let go [$(basename "$SHOT")]"
changed=$(pix differ "$before" "$SHOT" "${QT_NOTICE_BAND// /,}")
[ "$changed" = 0 ] || qt_fail "$changed pixels outside the notice's band changed [$(basename "$SHOT")]"
grep -q 'cannot load world "broken": .*worlds/broken.json' "$QT_TMP/game.stderr" ||
    qt_fail "stderr does not tell why: $(qt_game_stderr)"
[ -n "${QUARRYTALE_SHOTS:-}" ] && mkdir -p "$QUARRYTALE_SHOTS" && convert "$SHOT" "png:$QUARRYTALE_SHOTS/notice.png"

qt_close
qt_expect_exit 3 "closing the start screen"
written=$(cd "$WORK" && find worlds world_items -mindepth 1 ! -name broken.json | sort | tr '\n' ' ')
[ -z "$written" ] || qt_fail "the failed choice wrote: $written"
qt_log "passed: $(head -c 200 "$QT_TMP/game.stderr")"
