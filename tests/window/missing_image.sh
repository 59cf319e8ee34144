#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An image the game needs is missing (QT_MISSING names another file of the assets to take
# away instead: a sound, for window.missing_sound). With stderr no terminal (as when started from the
# desktop's menu) the game says which in a single line on stderr, shows the same in a message
# box, and ends with status 1 once the box is closed, its own window never made; with stderr a
# terminal (a pty here) the line alone, no box. --help, --version and a wrong argument, with
# the display there, make no window at all.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
# xwatch reports every window created or mapped, even for a moment.
[ -x "$XWATCH" ] || qt_fail "xwatch helper '$XWATCH' is missing"
command -v script >/dev/null || qt_fail "needed program 'script' (bsdutils) is not installed"
START_BOX='Quarrytale - cannot start'

qt_assets copy
missing=${QT_MISSING:-assets/images/tiles/stone.png}
[ -f "$WORK/$missing" ] || qt_fail "the assets have no $missing, so it cannot be taken away"
rm "$WORK/$missing"
qt_save_folders
qt_start_xvfb

qt_start_xwatch

# game_windows: the ids of windows with the game's own caption.
game_windows() {
    xdotool search --name "^${QT_CAPTION}\$" 2>/dev/null | tr '\n' ' ' || true
}

qt_start_game
qt_find_box "$START_BOX" 10
qt_box_shot "$BOX" start-failure-box
qt_game_running || qt_fail "the game ended while its box was shown"
[ -z "$(game_windows)" ] || qt_fail "with $missing missing a window titled '$QT_CAPTION' exists: $(game_windows)"
qt_box_key Return
qt_wait_exit 5 || qt_fail "the game was still running 5 s after Return in its box"
[ "$GAME_RC" = 1 ] || qt_fail "with $missing missing the game exited with status $GAME_RC, expected 1"
qt_xwatch_sync
maps=$(grep '^map ' "$QT_TMP/xwatch.log" | grep -v "^map $BOX " | tr '\n' ' ') || true
[ -z "$maps" ] || qt_fail "with $missing missing the game showed a window besides its box: $maps"

err=$QT_TMP/game.stderr
[ -s "$err" ] || qt_fail "with $missing missing the game wrote nothing to stderr"
text_is_one_line "$err" || qt_fail "stderr should be exactly one line, it is: $(text_shown "$err")"
grep -qF "$missing" "$err" || qt_fail "the error line does not name $missing: $(cat "$err")"
# The whole path the game looked at, so a player who started it elsewhere sees where.
whole=$(cd "$WORK" && pwd -P)/$missing
grep -qF "$whole" "$err" || qt_fail "the error line does not name the whole path $whole: $(cat "$err")"
written=$(qt_world_files)
[ -z "$written" ] || qt_fail "the failed start wrote: $written"
qt_log "box, then status 1: $(cat "$err")"

# run_on_pty NAME ARG...: the game in the working folder with stdin, stdout and stderr a
# terminal; sets RC and PTY_OUT (what the terminal showed).
run_on_pty() {
    local name=$1
    shift
    PTY_OUT=$QT_TMP/$name.pty
    RC=0
    (cd "$WORK" && exec env DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$QT_TMP/config" \
        timeout -s KILL 10 script -qefc "$(printf '%q ' "$GAME" "$@")" /dev/null) </dev/null >"$PTY_OUT" 2>&1 || RC=$?
    [ "$RC" != 137 ] || qt_fail "$name: the game was still running after 10 s"
}

seen_before=$(wc -l <"$QT_TMP/xwatch.log")
run_on_pty terminal
[ "$RC" = 1 ] || qt_fail "from a terminal, with $missing missing, the status is $RC, expected 1: $(head -c 300 "$PTY_OUT")"
[ "$(tr -d '\r' <"$PTY_OUT")" = "$(cat "$err")" ] ||
    qt_fail "from a terminal the game showed $(head -c 300 "$PTY_OUT" | od -c | head -5), expected the one line $(cat "$err")"
for args in --help --version --bad; do
    run_on_pty "arguments" "$args"
    want=0
    [ "$args" != --bad ] || want=2
    [ "$RC" = "$want" ] || qt_fail "quarrytale $args with a display: status $RC, expected $want"
done
# Nor does --help make a window when no terminal is there to read it.
(cd "$WORK" && env DISPLAY="$DISPLAY" timeout -s KILL 10 "$GAME" --help) </dev/null >"$QT_TMP/help.out" 2>&1 ||
    qt_fail "quarrytale --help with stdout a file failed: $(head -c 300 "$QT_TMP/help.out")"
qt_xwatch_sync
made=$(tail -n +"$((seen_before + 1))" "$QT_TMP/xwatch.log" | grep -E '^(create|map) ' | tr '\n' ' ') || true
[ -z "$made" ] || qt_fail "from a terminal, or with --help, --version or a wrong argument, a window was made: $made"
qt_log "passed: no box from a terminal, no window for --help, --version or a wrong argument"
