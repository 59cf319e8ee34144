# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the window tests: each test sources this file, then calls qt_init "$@".
#
# A test runs the real game in its own Xvfb server, drives it with xdotool and
# reads screenshots of its window. Everything a test starts is ended and its
# temporary folder removed when the script exits, however it exits. On a
# failure the screenshots taken so far, one of the whole screen at that moment
# and the game's output are kept in a folder whose path is printed. To keep
# the screenshots of a passing run too, set QUARRYTALE_WINDOW_KEEP to a folder.
#
# Arguments of every test: GAME WM_CLOSE REPO [XWATCH]
#   GAME      the quarrytale binary
#   WM_CLOSE  the wm_close helper built beside these tests
#   REPO      the source tree (its assets/ are used, never written)
#   XWATCH    the xwatch helper (default: beside wm_close)
#
# Window coordinates are used throughout: origin at the window's top-left. The caption, the
# colours and the places looked at are named in ../screen.sh.

set -Eeuo pipefail

QT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
QT_NAME=$(basename "${BASH_SOURCE[1]:-test}" .sh)
source "$QT_DIR/../screen.sh"
source "$QT_DIR/../xvfb.sh"
source "$QT_DIR/../text.sh"

QT_TMP=""
WORK=""
GAME_PID=""
GAME_RC=""
WID=""
QT_PIDS=()
QT_SHOT_SEQ=0
QT_FAILING=0

qt_log() {
    printf '[%s] %s\n' "$QT_NAME" "$*"
}

# qt_keep_shots FOLDER: the screenshots taken so far, as PNG files.
qt_keep_shots() {
    local shot
    for shot in "$QT_TMP"/shots/*.ppm; do
        [ -e "$shot" ] || continue
        convert "$shot" "png:$1/$(basename "$shot" .ppm).png" 2>/dev/null
    done
}

# qt_fail REASON: prints the reason on one line, keeps the evidence, exits 1.
qt_fail() {
    trap - ERR
    set +e
    if [ "$QT_FAILING" = 1 ]; then
        exit 1
    fi
    QT_FAILING=1
    local reason="$*"
    local keep
    keep="${QUARRYTALE_WINDOW_FAILURES:-${TMPDIR:-/tmp}/quarrytale-window-failures}/$QT_NAME-$(date +%Y%m%d-%H%M%S)-$$"
    if [ -n "$QT_TMP" ] && mkdir -p "$keep" 2>/dev/null; then
        if [ -n "${DISPLAY:-}" ] && [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
            timeout 10 import -silent -window root "png:$keep/at-failure-screen.png" 2>/dev/null
        fi
        qt_keep_shots "$keep"
        cp "$QT_TMP"/game.stdout "$QT_TMP"/game.stderr "$QT_TMP"/xvfb.log "$keep"/ 2>/dev/null
        if [ -n "$WORK" ] && [ -d "$WORK" ]; then
            (cd "$WORK" && find . -path ./assets -prune -o -print | sort) >"$keep/work-folder.txt" 2>/dev/null
            local kept
            for kept in worlds world_items world_info; do
                [ ! -d "$WORK/$kept" ] || cp -r "$WORK/$kept" "$keep"/ 2>/dev/null
            done
        fi
        echo "FAIL [$QT_NAME]: $reason"
        echo "screenshots and logs of the failure kept in $keep"
    else
        echo "FAIL [$QT_NAME]: $reason"
    fi
    exit 1
}

qt_on_error() {
    qt_fail "unexpected error at line $1 of $(basename "$2"): $3"
}

# Is the game still running? (An exited child that has not been waited for is
# a zombie and still answers kill -0, so its state is read from /proc.)
qt_game_running() {
    [ -n "$GAME_PID" ] || return 1
    local stat
    stat=$(cat "/proc/$GAME_PID/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

qt_cleanup() {
    local rc=$?
    trap - ERR
    set +e
    if qt_game_running; then
        kill -TERM "$GAME_PID" 2>/dev/null
        local i
        for i in $(seq 50); do
            qt_game_running || break
            sleep 0.05
        done
        kill -KILL "$GAME_PID" 2>/dev/null
    fi
    [ -n "$GAME_PID" ] && wait "$GAME_PID" 2>/dev/null
    local pid
    for pid in "${QT_PIDS[@]}"; do
        kill -TERM "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    xvfb_stop
    if [ -n "${QUARRYTALE_WINDOW_KEEP:-}" ] && [ "$QT_FAILING" = 0 ] && [ -n "$QT_TMP" ]; then
        mkdir -p "$QUARRYTALE_WINDOW_KEEP/$QT_NAME" && qt_keep_shots "$QUARRYTALE_WINDOW_KEEP/$QT_NAME"
    fi
    [ -n "$QT_TMP" ] && rm -rf "$QT_TMP"
    exit "$rc"
}

# qt_init GAME WM_CLOSE REPO [XWATCH]: checks the tools, makes the temporary
# folders and arranges the cleaning up.
qt_init() {
    if [ $# -lt 3 ] || [ $# -gt 4 ]; then
        echo "usage: $QT_NAME.sh GAME WM_CLOSE REPO [XWATCH]" >&2
        exit 2
    fi
    GAME=$1
    WM_CLOSE=$2
    REPO=$3
    # shellcheck disable=SC2034  # for the tests that watch for windows
    XWATCH=${4:-$(dirname "$WM_CLOSE")/xwatch}
    trap 'qt_on_error "$LINENO" "${BASH_SOURCE[0]}" "$BASH_COMMAND"' ERR
    trap qt_cleanup EXIT
    trap 'exit 130' INT
    trap qt_on_term TERM

    local tool
    for tool in Xvfb xdotool xset xprop import convert python3; do
        command -v "$tool" >/dev/null || qt_fail "needed program '$tool' is not installed"
    done
    [ -x "$GAME" ] || qt_fail "game binary '$GAME' is missing or not executable"
    [ -x "$WM_CLOSE" ] || qt_fail "wm_close helper '$WM_CLOSE' is missing or not executable"
    [ -d "$REPO/assets/images" ] || qt_fail "no assets/images folder in '$REPO'"
    GAME=$(cd "$(dirname "$GAME")" && pwd)/$(basename "$GAME")

    QT_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quarrytale-$QT_NAME.XXXXXX")
    mkdir -p "$QT_TMP/shots"
    WORK=$QT_TMP/work
    mkdir "$WORK"
    # Nothing of the user's own: the tests run side by side, each with a HOME of its own (the
    # window manager's, the compositor's and the graphics libraries' files go there); the game's
    # settings are in $QT_TMP/config (qt_start_game).
    export HOME=$QT_TMP/own-home
    mkdir "$HOME"
    unset XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
}

# qt_assets link|copy: gives the working folder the game's assets.
qt_assets() {
    case "$1" in
    link) ln -s "$REPO/assets" "$WORK/assets" ;;
    copy)
        # -L: a copy of the files themselves, never of links into the
        # repository, so a test may change or remove them.
        cp -RL "$REPO/assets" "$WORK/assets"
        [ -z "$(find "$WORK/assets" -type l)" ] || qt_fail "the copy of the assets still holds links"
        ;;
    *) qt_fail "qt_assets: link or copy, not '$1'" ;;
    esac
}

qt_save_folders() {
    mkdir -p "$WORK/worlds" "$WORK/world_items"
}

# qt_start_xvfb [WIDTHxHEIGHT]: starts a private Xvfb on a free display (its screen 1024x768
# unless a size is given) and exports DISPLAY.
qt_start_xvfb() {
    xvfb_start "$QT_TMP" "$@" || qt_fail "$XVFB_ERROR"
    xset q >/dev/null 2>&1 || qt_fail "Xvfb on $DISPLAY does not answer"
    qt_start_watchdog
    qt_log "Xvfb on $DISPLAY"
}

# qt_start_watchdog: a test that hangs is ended after QT_TIME_LIMIT seconds
# (default 90, below ctest's timeout). Stopping the X server makes whatever X
# client the script waits on fail, so the script reaches its traps and cleans
# up. A single bash process waiting in `read`, so ending it leaves nothing.
# qt_start_xwatch: starts xwatch, which logs every top-level window made or mapped, however
# briefly, to $QT_TMP/xwatch.log, and waits until it watches.
qt_start_xwatch() {
    "$XWATCH" >"$QT_TMP/xwatch.log" 2>&1 &
    QT_PIDS+=($!)
    for _ in $(seq 100); do
        grep -q '^ready$' "$QT_TMP/xwatch.log" && return 0
        sleep 0.05
    done
    qt_fail "xwatch did not start: $(head -c 200 "$QT_TMP/xwatch.log")"
}

# qt_xwatch_sync: waits until xwatch has logged every window event the X server had before now
# (it logs "sync" once the root window's QUARRYTALE_XWATCH_SYNC changes).
qt_xwatch_sync() {
    local before
    before=$(grep -c '^sync$' "$QT_TMP/xwatch.log" || true)
    xprop -root -f QUARRYTALE_XWATCH_SYNC 32c -set QUARRYTALE_XWATCH_SYNC "$((before + 1))"
    for _ in $(seq 50); do
        [ "$(grep -c '^sync$' "$QT_TMP/xwatch.log" || true)" -gt "$before" ] && return 0
        sleep 0.1
    done
    qt_fail "xwatch logged no sync within 5 s"
}

# qt_box_shot BOX NAME: a screenshot of the message box BOX once it is drawn (more than its
# background's one colour), as shots/NN-NAME.ppm; sets BOX_SHOT. None when it cannot be taken.
qt_box_shot() {
    QT_SHOT_SEQ=$((QT_SHOT_SEQ + 1))
    BOX_SHOT=$QT_TMP/shots/$(printf '%02d' "$QT_SHOT_SEQ")-$2.ppm
    local w h
    for _ in $(seq 30); do
        timeout 10 import -silent -window "$1" -depth 8 "ppm:$BOX_SHOT" 2>/dev/null &&
            read -r w h <<<"$(pix size "$BOX_SHOT")" &&
            [ "$(pix count "$BOX_SHOT" 0 0 "$w" "$h" "$(pix at "$BOX_SHOT" 0 0)")" -lt $((w * h)) ] &&
            return 0
        qt_game_running || return 0
    done
}

# qt_box_window TITLE: the id of the message box titled TITLE, if one is there. (xdotool's
# name search does not read a box's title, which SDL stores as UTF8_STRING; xwininfo does.)
qt_box_window() {
    xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\":" 'index($0, t) { print $1; exit }'
}

# qt_find_box TITLE SECONDS: sets BOX to the message box titled TITLE, or fails.
qt_find_box() {
    local i
    BOX=""
    for i in $(seq $(($2 * 10))); do
        BOX=$(qt_box_window "$1")
        [ -n "$BOX" ] && return 0
        qt_game_running || qt_fail "the game ended (stderr: $(qt_game_stderr)) without a box titled '$1'"
        sleep 0.1
    done
    qt_fail "no window titled '$1' within $2 s (stderr: $(qt_game_stderr))"
}

# qt_box_key KEY: gives the box found by qt_find_box the keyboard and presses KEY in it.
qt_box_key() {
    timeout 5 xdotool windowfocus --sync "$BOX" 2>/dev/null || xdotool windowfocus "$BOX"
    xdotool key --window "$BOX" "$1"
}

# qt_world_files: every entry under the game's worlds/ and world_items/, sorted, on one line.
qt_world_files() {
    (cd "$WORK" && find worlds world_items -mindepth 1 | sort | tr '\n' ' ')
}

# qt_expect_world_files WANT WHAT: after WHAT, qt_world_files lists exactly WANT.
qt_expect_world_files() {
    local made
    made=$(qt_world_files)
    [ "$made" = "$1" ] || qt_fail "after $2 the files under $WORK are '${made:-none}', expected '$1'"
}

# qt_make_world NAME: types NAME into the open name field, presses Return and waits (up to 5 s)
# for the new world's two files.
qt_make_world() {
    xdotool type --delay 100 "$1"
    xdotool key Return
    qt_wait_world "$1" || true
}

# qt_wait_world NAME: waits up to 5 s for both files of world NAME; false when they are not there.
qt_wait_world() {
    for _ in $(seq 50); do
        [ -f "$WORK/worlds/$1.json" ] && [ -f "$WORK/world_items/$1.json" ] && return 0
        sleep 0.1
    done
    return 1
}

qt_start_watchdog() {
    mkfifo "$QT_TMP/watchdog"
    local script_pid=$$ xvfb_pid=$XVFB_PID limit=${QT_TIME_LIMIT:-90}
    (
        exec 9<>"$QT_TMP/watchdog" </dev/null >/dev/null 2>&1
        trap - ERR EXIT INT TERM
        if ! read -r -t "$limit" -u 9; then
            echo "$limit" >"$QT_TMP/watchdog.fired"
            kill -TERM "$script_pid" "$xvfb_pid"
        fi
    ) &
    QT_PIDS+=($!)
}

qt_on_term() {
    if [ -n "$QT_TMP" ] && [ -f "$QT_TMP/watchdog.fired" ]; then
        qt_fail "the test did not finish within ${QT_TIME_LIMIT:-90} s"
    fi
    qt_fail "stopped by SIGTERM"
}

# qt_autorepeat_on: turns on the X server's key autorepeat and checks it is on.
qt_autorepeat_on() {
    xset r on
    xset r rate 250 30
    xset q | grep -q 'auto repeat:  on' || qt_fail "could not turn X key autorepeat on"
}

# qt_start_game: runs the game in the working folder; its output goes to files.
# SIGINT, SIGTERM and SIGHUP are given their default handling, as from a
# terminal, whatever this script inherited.
# SDL_AUDIODRIVER is dummy unless QT_AUDIODRIVER names another (the sound test records with disk).
qt_start_game() {
    (cd "$WORK" && exec env --default-signal=INT,TERM,HUP DISPLAY="$DISPLAY" SDL_AUDIODRIVER="${QT_AUDIODRIVER:-dummy}" \
        XDG_CONFIG_HOME="${QT_CONFIG_HOME:-$QT_TMP/config}" "$GAME") \
        </dev/null >"$QT_TMP/game.stdout" 2>"$QT_TMP/game.stderr" &
    GAME_PID=$!
    GAME_RC=""
}

qt_game_stderr() {
    tr '\n' ' ' <"$QT_TMP/game.stderr" | cut -c1-300
}

# qt_wait_exit SECONDS: waits for the game to end; sets GAME_RC. Returns 1 if it
# is still running after SECONDS.
qt_wait_exit() {
    local limit=$1 start now
    start=$(date +%s%N)
    while qt_game_running; do
        now=$(date +%s%N)
        if [ $(((now - start) / 1000000)) -ge $((limit * 1000)) ]; then
            return 1
        fi
        sleep 0.02
    done
    GAME_RC=0
    wait "$GAME_PID" || GAME_RC=$?
    GAME_PID=""
    return 0
}

# qt_expect_exit SECONDS WHAT: the game must end within SECONDS with status 0.
qt_expect_exit() {
    qt_wait_exit "$1" || qt_fail "the game was still running $1 s after $2"
    [ "$GAME_RC" = 0 ] || qt_fail "the game exited with status $GAME_RC after $2 (stderr: $(qt_game_stderr))"
}

# qt_wait_window [OTHER]: waits for the game's window to be shown; sets WID. A window with the
# id OTHER (another copy's) is passed over. SDL maps a first window and may then replace it
# with another (to draw with OpenGL), so a window counts once the same one is found twice,
# 0.2 s apart.
qt_wait_window() {
    local other=${1:-} i ids count seen=""
    for i in $(seq 100); do
        qt_game_running || {
            qt_wait_exit 1 || true
            qt_fail "the game exited with status $GAME_RC before showing its window (stderr: $(qt_game_stderr))"
        }
        ids=$(timeout 1 xdotool search --onlyvisible --name "^${QT_CAPTION}\$" 2>/dev/null | grep -vxF "${other:-none}") || ids=""
        if [ -n "$ids" ]; then
            count=$(printf '%s\n' "$ids" | wc -l)
            [ "$count" = 1 ] || qt_fail "$count windows titled '$QT_CAPTION' are shown, expected one"
            if [ "$ids" = "$seen" ]; then
                WID=$ids
                # No window manager runs, so give the window the keyboard ourselves.
                timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
                return 0
            fi
            seen=$ids
        fi
        sleep 0.2
    done
    local shown="" id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        shown="$shown '$(xdotool getwindowname "$id" 2>/dev/null)'"
    done
    qt_fail "no window titled '$QT_CAPTION' was shown for good within 20 s of starting the game (windows shown:${shown:- none})"
}

# qt_shot NAME: screenshot of the game's window; sets SHOT to the file's path.
# (Not meant for $(...): a failure there could not end the test.)
qt_shot() {
    QT_SHOT_SEQ=$((QT_SHOT_SEQ + 1))
    SHOT=$QT_TMP/shots/$(printf '%02d' "$QT_SHOT_SEQ")-$1.ppm
    timeout 10 import -silent -window "$WID" -depth 8 "ppm:$SHOT" 2>"$QT_TMP/import.err" ||
        qt_fail "screenshot '$1' failed: $(head -c 200 "$QT_TMP/import.err")"
}

pix() {
    python3 "$QT_DIR/pix.py" "$@"
}

# qt_expect_pixel SHOT X Y R,G,B WHAT [TOL]
qt_expect_pixel() {
    local got
    got=$(pix at "$1" "$2" "$3")
    if ! qt_same_colour "$got" "$4" "${6:-2}"; then
        qt_fail "$5: pixel ($2,$3) is ($got), expected ($4) [$(basename "$1")]"
    fi
}

# qt_expect_not_pixel SHOT X Y R,G,B WHAT [TOL]
qt_expect_not_pixel() {
    local got
    got=$(pix at "$1" "$2" "$3")
    if qt_same_colour "$got" "$4" "${6:-2}"; then
        qt_fail "$5: pixel ($2,$3) is ($got), it should not be ($4) [$(basename "$1")]"
    fi
}

# qt_same_colour A B TOL: are the colours within TOL in every channel?
qt_same_colour() {
    local a b i
    IFS=, read -r -a a <<<"$1"
    IFS=, read -r -a b <<<"$2"
    for i in 0 1 2; do
        local d=$((a[i] - b[i]))
        [ "${d#-}" -le "$3" ] || return 1
    done
}

# qt_wait_for SECONDS WHAT COMMAND...: runs COMMAND (given the path of a fresh
# screenshot as its last argument) until it succeeds. Sets QT_LAST_SHOT. SECONDS is how long
# the game has on a machine at ease; QT_WAIT_FACTOR (a whole number, 1 by default) stretches it
# where the game is known to run slower (under the sanitizers, on a few busy cores): a wait only
# ever ends early, when its condition holds, so a longer limit makes no test pass that would
# not, it only gives a slow game its time before the test gives up.
qt_wait_for() {
    # (Odd names: the condition sees these locals.)
    local _qt_limit=$(($1 * ${QT_WAIT_FACTOR:-1})) _qt_what=$2 _qt_t0 _qt_now
    shift 2
    _qt_t0=$(date +%s%N)
    while :; do
        qt_game_running || {
            qt_wait_exit 1 || true
            qt_fail "the game exited (status $GAME_RC) while waiting for $_qt_what (stderr: $(qt_game_stderr))"
        }
        qt_shot "until-$1"
        QT_LAST_SHOT=$SHOT
        if "$@" "$QT_LAST_SHOT"; then
            return 0
        fi
        _qt_now=$(date +%s%N)
        if [ $(((_qt_now - _qt_t0) / 1000000)) -ge $((_qt_limit * 1000)) ]; then
            qt_fail "gave up after $_qt_limit s waiting for $_qt_what [$(basename "$QT_LAST_SHOT")]"
        fi
        rm -f "$QT_LAST_SHOT"
        sleep 0.1
    done
}

# Conditions for qt_wait_for. The start screen is probed above the panel's bottom band, where
# the notice of a world that could not be entered shows, and its button above the tops of its
# words, so that a frame filtered down (a window smaller than the frame) blends no letter in.
qt_is_start_screen() {
    local shot=$1
    qt_same_colour "$(pix at "$shot" 10 10)" "$SKY" 2 &&
        qt_same_colour "$(pix at "$shot" 60 590)" "$SKY" 2 &&
        qt_same_colour "$(pix at "$shot" 400 500)" "$PANEL" 2 &&
        qt_same_colour "$(pix at "$shot" 245 62)" "$BUTTON" 2
}

# The player has come to rest on the grass of the flat world: the grass row's
# top edge is at window y QT_GROUND_Y and the world's left edge at window x QT_WORLD_LEFT_X.
qt_is_landed_on_flat() {
    local shot=$1 x=$((QT_WORLD_LEFT_X + 18))
    qt_same_colour "$(pix at "$shot" "$x" $((QT_GROUND_Y - 1)))" "$SKY" 2 &&
        ! qt_same_colour "$(pix at "$shot" "$x" "$QT_GROUND_Y")" "$SKY" 2 &&
        [ "$(pix first-not "$shot" "$QT_DIRT_ROW_Y" "$SKY" 2)" = "$QT_WORLD_LEFT_X" ]
}

# qt_is_panel SHOT: a small panel of the game's menu (the pause panel, the start screen's) over
# the dimmed screen: the sky dimmed at its left (below the band a failed save is told in), the
# panel's colour beside its rows.
qt_is_panel() {
    qt_same_colour "$(pix at "$1" 10 100)" "$DIMMED_SKY" 3 &&
        qt_same_colour "$(pix at "$1" 150 300)" "$PANEL" 2
}
qt_is_not_panel() {
    ! qt_is_panel "$1"
}

# qt_shown SHOT: sets SHOWN to the game's 800x600 frame in SHOT: the screenshot itself, or, with
# fit_lib.sh sourced (a window of any size), the frame read out of it.
qt_shown() {
    SHOWN=$1
    if declare -F qt_frame_of >/dev/null; then
        qt_frame_of "$1" || return 1
        SHOWN=$FRAME
    fi
}
qt_shows_panel() { qt_shown "$1" && qt_is_panel "$SHOWN"; }
qt_shows_no_panel() { qt_shown "$1" && ! qt_is_panel "$SHOWN"; }
qt_shows_muted_mark() { qt_shown "$1" && qt_muted_mark_shown "$SHOWN"; }
qt_shows_no_muted_mark() { qt_shown "$1" && ! qt_muted_mark_shown "$SHOWN"; }

# qt_is_settled SHOT: the frame differs from QT_SETTLE_FROM (a frame shown before some input) and
# is the same as in the screenshot before this one: the game has drawn what it was given.
qt_is_settled() {
    qt_shown "$1" || return 1
    local now=$QT_TMP/settled-now.ppm prev=$QT_TMP/settled-prev.ppm
    cp "$SHOWN" "$now"
    local ok=1
    if [ -f "$prev" ] && [ "$(pix differ "$QT_SETTLE_FROM" "$now")" -gt 0 ] &&
        [ "$(pix differ "$prev" "$now")" = 0 ]; then
        ok=0
    fi
    mv "$now" "$prev"
    return $ok
}
# qt_wait_settled SECONDS WHAT FROM: waits for the frame to change from FROM and then hold still.
qt_wait_settled() {
    QT_SETTLE_FROM=$3
    rm -f "$QT_TMP/settled-prev.ppm"
    qt_wait_for "$1" "$2" qt_is_settled
}

# qt_muted_mark_shown SHOT: the speaker-off mark in the world's (or crafting screen's) corner.
qt_muted_mark_shown() {
    qt_same_colour "$(pix at "$1" "$QT_MUTED_CROSS_X" "$QT_MUTED_CROSS_Y")" "$MUTED_CROSS" 40
}
qt_muted_mark_gone() {
    ! qt_muted_mark_shown "$1"
}

# qt_is_crafting SHOT: the crafting screen's panel (the world shows none of its colour there).
qt_is_crafting() {
    qt_same_colour "$(pix at "$1" 600 500)" "$PANEL" 2 &&
        qt_same_colour "$(pix at "$1" 740 540)" "$PANEL" 2
}
qt_shows_crafting() { qt_shown "$1" && qt_is_crafting "$SHOWN"; }
qt_shows_no_crafting() { qt_shown "$1" && ! qt_is_crafting "$SHOWN"; }

# qt_sync_world: on the world or crafting screen, the game has taken every key and click sent
# before: E opens the crafting screen (or closes it) and E again takes it back, the game reading
# its events in order. The world stands still meanwhile and nothing is written, so what those
# earlier keys did (or did not do) can be looked at next. (E must be the crafting key.)
qt_sync_world() {
    qt_shot sync
    qt_shown "$SHOT"
    local first=qt_shows_crafting then=qt_shows_no_crafting
    if qt_is_crafting "$SHOWN"; then first=qt_shows_no_crafting then=qt_shows_crafting; fi
    xdotool key e
    qt_wait_for 3 "E to open or close the crafting screen (the game taking the keys sent before)" "$first"
    xdotool key e
    qt_wait_for 3 "E again to take the crafting screen back" "$then"
}

# qt_sync_start: on the start screen, no name typed, the same: Esc opens the small panel, Esc
# closes it again.
qt_sync_start() {
    xdotool key Escape
    qt_wait_for 3 "the start screen's panel after Esc (the game taking the input sent before)" qt_shows_panel
    xdotool key Escape
    qt_wait_for 3 "the start screen's panel closed after Esc again" qt_shows_no_panel
}

# qt_sync_panel: on a small panel with its first row lit, the same: Down lights the second row,
# Up the first again.
qt_row_lit() { qt_shown "$2" && qt_same_colour "$(pix at "$SHOWN" 165 "$1")" "$MENU_LIT" 2; }
qt_sync_panel() {
    xdotool key Down
    qt_wait_for 3 "the panel's second row lit after Down (the game taking the input sent before)" qt_row_lit 244
    xdotool key Up
    qt_wait_for 3 "the panel's first row lit again after Up" qt_row_lit 180
}

# qt_wait_file_text FILE TEXT SECONDS WHAT: waits for the file to hold exactly TEXT.
qt_wait_file_text() {
    local want=$QT_TMP/expected.txt
    printf '%s' "$2" >"$want"
    for _ in $(seq $(($3 * 10))); do
        cmp -s "$want" "$1" 2>/dev/null && return 0
        qt_game_running || break
        sleep 0.1
    done
    qt_expect_file_text "$1" "$2" "$4"
}

# qt_panel_gone SHOT: most of the start screen's panel is gone, so a world is shown.
qt_panel_gone() {
    # shellcheck disable=SC2086  # QT_PANEL is X Y W H
    [ "$(pix count "$1" $QT_PANEL "$PANEL" 2)" -lt $((QT_PANEL_PIXELS / 2)) ]
}

qt_wait_start_screen() {
    qt_wait_for 10 "the start screen" qt_is_start_screen
}

# qt_write_flat_world: the world "flat" (tests/flat_world.txt: 30 rows of 500 cells, rows 0-9
# air, row 10 grass, rows 11-19 dirt, rows 20-29 stone). No items file.
qt_write_flat_world() {
    python3 "$QT_DIR/../flat_world.py" "$WORK/worlds/flat.json"
}

# qt_click_hold X Y SECONDS [BUTTON]: holds a mouse button with the pointer at
# (X,Y); the game reads the held button every frame.
qt_click_hold() {
    xdotool mousemove --window "$WID" "$1" "$2"
    sleep 0.1
    xdotool mousedown "${4:-1}"
    sleep "$3"
    xdotool mouseup "${4:-1}"
}

# qt_key_hold KEY SECONDS: holds KEY down that long (X repeats it meanwhile, when autorepeat is
# on); the game reads what is held every frame.
qt_key_hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# qt_enter_flat_world: from the start screen (flat being the only stored world)
# enters it and waits for the player to land.
qt_enter_flat_world() {
    qt_wait_start_screen
    qt_click_hold "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y" 0.3
    qt_pointer_away
    qt_wait_for 10 "the player to land on the grass of world 'flat' (grass top at window y $QT_GROUND_Y, world edge at x $QT_WORLD_LEFT_X)" \
        qt_is_landed_on_flat
}

# qt_close: sends WM_DELETE_WINDOW, as a window manager's close button does.
qt_close() {
    "$WM_CLOSE" "$WID" || qt_fail "wm_close could not send WM_DELETE_WINDOW to window $WID"
}

# qt_expect_file_text FILE TEXT WHAT: the file's content is exactly TEXT.
qt_expect_file_text() {
    [ -f "$1" ] || qt_fail "$3: $1 was not written"
    local want=$QT_TMP/expected.txt
    printf '%s' "$2" >"$want"
    cmp -s "$want" "$1" ||
        qt_fail "$3: $(basename "$(dirname "$1")")/$(basename "$1") is $(text_shown "$1" 200), expected $(text_shown "$want")"
}

# qt_check_flat_saved COLUMN ROW WHAT: worlds/flat.json is the flat world with
# only the cell (COLUMN, ROW) turned into air.
qt_check_flat_saved() {
    local problem
    problem=$(python3 - "$QT_DIR/.." "$WORK/worlds/flat.json" "$1" "$2" <<'EOF'
import json, sys
sys.path.insert(0, sys.argv[1])
import flat_world
path, col, row = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
try:
    with open(path) as f:
        grid = json.load(f)
except FileNotFoundError:
    sys.exit("worlds/flat.json is missing")
except ValueError as e:
    sys.exit(f"worlds/flat.json is not JSON: {e}")
want = flat_world.rows()
want[row][col] = "air"
if not isinstance(grid, list) or len(grid) != 30 or any(not isinstance(r, list) or len(r) != 500 for r in grid):
    sys.exit("worlds/flat.json is not a list of 30 lists of 500")
wrong = [(c, r, grid[r][c], want[r][c]) for r in range(30) for c in range(500) if grid[r][c] != want[r][c]]
if wrong:
    shown = ", ".join(f"cell (column {c}, row {r}) is {g!r}, expected {w!r}" for c, r, g, w in wrong[:4])
    sys.exit(f"worlds/flat.json has {len(wrong)} wrong cells: {shown}")
EOF
    ) 2>&1 || qt_fail "$3: $problem"
}

# qt_pointer_away: moves the pointer off the game's window (the screen is
# larger than the window), so no hover mark is drawn over what is checked.
qt_pointer_away() {
    # shellcheck disable=SC2034  # all set by getwindowgeometry --shell
    local WIDTH HEIGHT X Y WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    if [ $((X + WIDTH)) -lt $((XVFB_WIDTH - 14)) ]; then
        xdotool mousemove $((XVFB_WIDTH - 9)) $((Y + 10))
    else
        xdotool mousemove $((X + 10)) $((XVFB_HEIGHT - 8))
    fi
}

# qt_cell_x COLUMN, qt_cell_y ROW: the window x of a cell's left edge and the y of its top, the
# player at rest on the flat world's grass (row 10) where it starts.
qt_cell_x() { echo $(($1 * QT_TILE + QT_WORLD_LEFT_X)); }
qt_cell_y() { echo $(($1 * QT_TILE + QT_GROUND_Y - 10 * QT_TILE)); }

qt_cell_is_sky() {
    [ "$(pix count "$3" "$1" "$2" "$QT_TILE" "$QT_TILE" "$SKY" 2)" = $((QT_TILE * QT_TILE)) ]
}

# qt_mine_flat_grass COLUMN: in world 'flat', the player at rest and nothing
# in the inventory, holds the left button on the grass cell (COLUMN, 10) for
# 1.5 s; checks the cell then shows sky and hotbar slot 0 shows what it dropped.
qt_mine_flat_grass() {
    local col=$1
    local x0=$((col * QT_TILE + QT_WORLD_LEFT_X)) y0=$QT_GROUND_Y
    # The slot's inside, 6 px in from its frame.
    local sx sy sw sh
    read -r sx sy sw sh <<<"$QT_SLOT0"
    local inside=($((sx + 6)) $((sy + 6)) $((sw - 12)) $((sh - 12)))
    qt_shot before-mining
    local before=$SHOT sky bar slot_before slot_after
    sky=$(pix count "$before" "$x0" "$y0" "$QT_TILE" "$QT_TILE" "$SKY" 2)
    [ "$sky" -lt 100 ] || qt_fail "grass cell ($col,10) at window ($x0,$y0) shows sky before it was mined [$(basename "$before")]"
    # Left of the world's edge the bar lies over sky.
    bar=$(pix at "$before" 10 590)
    qt_same_colour "$bar" "$BAR_OVER_SKY" 3 ||
        qt_fail "the hotbar at (10,590) is ($bar); (150,100,40) at opacity 200 over the sky is about ($BAR_OVER_SKY) [$(basename "$before")]"
    slot_before=$(pix count "$before" "${inside[@]}" "$bar" 3)

    qt_click_hold $((x0 + QT_TILE / 2)) $((y0 + QT_TILE / 2)) 1.5
    qt_pointer_away
    qt_wait_for 3 "grass cell ($col,10) at window ($x0,$y0) to show sky after holding the left button on it for 1.5 s" \
        qt_cell_is_sky "$x0" "$y0"
    slot_after=$(pix count "$QT_LAST_SHOT" "${inside[@]}" "$bar" 3)
    [ $((slot_before - slot_after)) -ge 200 ] ||
        qt_fail "hotbar slot 0 ($sx,$sy ${sw}x$sh) still looks empty after mining grass: $slot_after of its $((inside[2] * inside[3])) inner pixels are the bar's colour, $slot_before before [$(basename "$QT_LAST_SHOT")]"
}

# qt_play_flat_world: the game started over a stored world 'flat' and that
# world entered, with the player landed on its grass.
qt_play_flat_world() {
    qt_assets link
    qt_save_folders
    qt_write_flat_world
    qt_start_xvfb
    qt_start_game
    qt_wait_window
    qt_enter_flat_world
}

# qt_open_name_field: on the start screen, clicks the make-world button and
# waits until the name field shows; START_SHOT is the start screen before.
qt_open_name_field() {
    qt_wait_start_screen
    START_SHOT=$QT_LAST_SHOT
    xdotool mousemove --window "$WID" "$QT_MAKE_WORLD_X" "$QT_MAKE_WORLD_Y" click 1
    qt_wait_for 3 "the name field after clicking the make-world button at ($QT_MAKE_WORLD_X,$QT_MAKE_WORLD_Y)" qt_changed_from_start
}
qt_changed_from_start() {
    [ "$(pix differ "$START_SHOT" "$1")" -gt 50 ]
}

# qt_signal_saves SIGNAL: mines grass in world 'flat', sends SIGNAL; the game
# must end with status 0 having saved the grid and the inventory.
qt_signal_saves() {
    qt_play_flat_world
    qt_mine_flat_grass 7

    kill -"$1" "$GAME_PID"
    qt_expect_exit 3 "SIG$1"
    qt_expect_file_text "$WORK/world_items/flat.json" $'{\n    "dirt": 1\n}' "the inventory saved on SIG$1"
    qt_check_flat_saved 7 10 "the grid saved on SIG$1"
}

# qt_full_disk: mounts a 4 MB tmpfs on the working folder, so that saves soon find the disk
# full; unmounted at exit, after the game is killed. Skips the test (status 77) without root.
qt_full_disk() {
    if ! mount -t tmpfs -o size=4m quarrytale-test "$WORK" 2>"$QT_TMP/mount.err"; then
        echo "SKIP [$QT_NAME]: cannot mount a small tmpfs for a full disk ($(head -c 200 "$QT_TMP/mount.err")); this test needs root"
        exit 77
    fi
    trap qt_full_disk_cleanup EXIT
}
qt_full_disk_cleanup() {
    local rc=$?
    if qt_game_running; then
        kill -KILL "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
        GAME_PID=""
    fi
    umount "$WORK" 2>/dev/null || umount -l "$WORK" 2>/dev/null
    (exit "$rc")
    qt_cleanup
}

# qt_focus_elsewhere X Y: opens another window (xmessage) at (X, Y) and gives it the keyboard
# focus, so that the game's window loses it. Sets QT_OTHER_PID, the other window's program.
qt_focus_elsewhere() {
    xmessage -geometry "+$1+$2" 'another window' &
    QT_OTHER_PID=$!
    QT_PIDS+=("$QT_OTHER_PID")
    local other="" _
    for _ in $(seq 50); do
        other=$(xdotool search --name '^xmessage$' 2>/dev/null | head -n 1) && [ -n "$other" ] && break
        sleep 0.1
    done
    [ -n "$other" ] || qt_fail "xmessage's window did not show"
    xdotool windowfocus "$other"
}
