#!/usr/bin/env bash
# An image the game needs is missing: it must say which one in a single line on
# stderr and exit with status 1 without ever showing a window.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
# xwatch reports every window created or mapped, even for a moment.
[ -x "$XWATCH" ] || qt_fail "xwatch helper '$XWATCH' is missing"

qt_assets copy
missing=assets/images/tiles/stone.png
[ -f "$WORK/$missing" ] || qt_fail "the assets have no $missing, so it cannot be taken away"
rm "$WORK/$missing"
qt_save_folders
qt_start_xvfb

qt_start_xwatch

qt_start_game
seen=""
deadline=$(($(date +%s) + 10))
while qt_game_running && [ "$(date +%s)" -lt "$deadline" ]; do
    ids=$(xdotool search --name 'Quarrytale' 2>/dev/null) || ids=""
    [ -n "$ids" ] && seen="$seen $ids"
    sleep 0.02
done
qt_wait_exit 1 || qt_fail "the game was still running 10 s after start with $missing missing"
[ "$GAME_RC" = 1 ] || qt_fail "with $missing missing the game exited with status $GAME_RC, expected 1"
sleep 0.2
[ -z "$seen" ] || qt_fail "with $missing missing a window named Quarrytale existed:$seen"
maps=$(grep '^map ' "$QT_TMP/xwatch.log" | tr '\n' ' ') || true
[ -z "$maps" ] || qt_fail "with $missing missing the game showed a window: $maps"

err=$QT_TMP/game.stderr
[ -s "$err" ] || qt_fail "with $missing missing the game wrote nothing to stderr"
text_is_one_line "$err" || qt_fail "stderr should be exactly one line, it is: $(text_shown "$err")"
grep -qF "$missing" "$err" || qt_fail "the error line does not name $missing: $(cat "$err")"
# The whole path the game looked at, so a player who started it elsewhere sees where.
whole=$(cd "$WORK" && pwd -P)/$missing
grep -qF "$whole" "$err" || qt_fail "the error line does not name the whole path $whole: $(cat "$err")"
written=$(qt_world_files)
[ -z "$written" ] || qt_fail "the failed start wrote: $written"
qt_log "passed: $(cat "$err")"
