#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The settings folder a read-only directory (a read-only tmpfs mounted on it when the test runs as
# root, whom file modes do not stop; its modes taken away otherwise). In a world, M (mute) makes a
# settings write that fails: one line on stderr, and "Settings could not be saved: ..." in the band
# at the top of the world screen, which goes by itself after a few seconds; nothing else of the
# screen changes. The settings screen then shows the failure in its band, the change (Mute On) in
# play. The game still closes as ever (status 0), the world saved.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
CONF=$QT_TMP/config/quarrytale
mkdir -p "$CONF"
read_only_cleanup() {
    local rc=$?
    if qt_game_running; then
        kill -KILL "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
        GAME_PID=""
    fi
    umount "$CONF" 2>/dev/null || umount -l "$CONF" 2>/dev/null || chmod 755 "$CONF" 2>/dev/null
    (exit "$rc")
    qt_cleanup
}
if [ "$(id -u)" = 0 ]; then
    if ! mount -t tmpfs -o ro,size=64k quarrytale-ro "$CONF" 2>"$QT_TMP/mount.err"; then
        echo "SKIP [$QT_NAME]: as root, a read-only folder needs a read-only mount, and none can be made ($(head -c 200 "$QT_TMP/mount.err"))"
        exit 77
    fi
    CAUSE='Read-only file system'
else
    chmod 555 "$CONF"
    CAUSE='Permission denied'
fi
trap read_only_cleanup EXIT
touch "$CONF/probe" 2>/dev/null && qt_fail "the settings folder can still be written"

qt_play_flat_world
qt_pointer_away
qt_shot world-before
before=$SHOT

# shellcheck disable=SC2086  # QT_WORLD_BAND is X Y W H
has_band() { [ "$(pix count "$1" $QT_WORLD_BAND "$FAILURE_FILL" 2)" -gt 11200 ]; }
# shellcheck disable=SC2086
no_band() { [ "$(pix count "$1" $QT_WORLD_BAND "$FAILURE_FILL" 2)" = 0 ]; }
xdotool key m
qt_wait_for 3 "the band telling the failed settings write at the top of the world screen" has_band
shown_at=$(date +%s%N)
told=$QT_LAST_SHOT
grep -q "cannot save settings.*$CAUSE" "$QT_TMP/game.stderr" ||
    qt_fail "stderr does not tell the failed settings write ($CAUSE): $(qt_game_stderr)"
# Only the band and the muted mark (M's own) changed.
changed=$(pix differ "$before" "$told" "${QT_WORLD_BAND// /,}" "${QT_MUTED_MARK// /,}")
[ "$changed" = 0 ] || qt_fail "$changed pixels changed outside the band and the muted mark [$(basename "$told")]"
qt_wait_for 8 "the band to go by itself" no_band
took=$((($(date +%s%N) - shown_at) / 1000000))
[ "$took" -ge 2000 ] || qt_fail "the band went after $took ms, before its 3 s"

# The settings screen's band.
# shellcheck disable=SC2086
qt_is_settings_failed() {
    qt_same_colour "$(pix at "$1" 45 45)" "$PANEL" 2 &&
        [ "$(pix count "$1" $QT_SETTINGS_BAND "$NOTICE_BAND_FILL" 2)" -gt 10000 ]
}
xdotool key Escape
qt_wait_for 3 "the pause panel" qt_shows_panel
xdotool mousemove --window "$WID" "$QT_MENU_X" "$QT_PAUSE_SETTINGS_Y" click 1
qt_pointer_away
qt_wait_for 3 "the settings screen with the failed write in its band" qt_is_settings_failed
qt_shot settings-failed-band
qt_close
qt_expect_exit 5 "the close with the settings folder read-only"
