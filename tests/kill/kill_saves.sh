#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Kills the game while it saves: each run enters the stored world (its grid, its inventory and
# its info, the player's place), mines a flower in some runs,
# sends SIGTERM (which starts the save at exit, at the next frame, some 10-30 ms later) and
# SIGKILL 10-40 ms after it (KILL_MIN_DELAY_MS and KILL_MAX_DELAY_MS change the 10 and 40), so
# that the kills spread over the few milliseconds of the save. Every world file must then parse and hold either what was stored or what a
# save writes. Then the game is started again, as a player would: its start screen must list
# exactly the one world (it is compared with the screen of a start before any kill), and once it
# is showing, the world's three files must be all old or all of one save, with nothing staged
# left.
#   tests/kill/kill_saves.sh GAME REPO [RUNS | FIRST-LAST] [DRIVE]
# RUNS: runs 1 to RUNS (200 by default); FIRST-LAST: only those runs, so that the 200 can be
# shared out among scripts that run side by side (ctest's kill.kill_saves.1 to .8), each run the
# same as in one long script: its world and whether it mines are the run's, its kill's delay is
# drawn at random as there. DRIVE: the library of tests/kill/headless_drive.c; with it the game
# runs on SDL's dummy video with no X server (what is checked is the files, and the start
# screen's frame), without it in a private Xvfb.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/common.sh"
kill_init "$1" "$2" "${4:-}"
runs=${3:-200}
if [[ $runs =~ ^([1-9][0-9]*)-([1-9][0-9]*)$ ]]; then
    first=${BASH_REMATCH[1]} last=${BASH_REMATCH[2]}
elif [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    first=1 last=$runs
else
    kill_fail "runs '$runs' is neither a count nor FIRST-LAST"
fi
[ "$first" -le "$last" ] || kill_fail "runs '$runs': the first is after the last"
runs=$((last - first + 1))
min_delay=${KILL_MIN_DELAY_MS:-10}
max_delay=${KILL_MAX_DELAY_MS:-40}
states=$here/world_states.py
# shows_start_screen FILE: waits (up to 5 s) until the screen is the same picture, byte for
# byte, as FILE, the start screen listing world "w" alone; the last screenshot is $KT/shot.ppm.
shows_start_screen() {
    local i
    for i in $(seq 100); do
        shot "$KT/shot.ppm" && cmp -s "$1" "$KT/shot.ppm" && return 0
        sleep 0.05
    done
    return 1
}

# The start screen with world "w" listed, as a start before any kill shows it: the picture
# once two screenshots in a row agree.
python3 "$states" write "$WORK" 0
start_game
reference=$KT/start-screen.ppm
shot "$reference"
for i in $(seq 100); do
    sleep 0.1
    shot "$KT/shot.ppm"
    cmp -s "$reference" "$KT/shot.ppm" && break
    cp "$KT/shot.ppm" "$reference"
done
kill -TERM "$GAME_PID"
wait_game

declare -A seen=()
during=0 started=$(date +%s)
for run in $(seq "$first" "$last"); do
    python3 "$states" write "$WORK" "$run"
    start_game
    enter_first_world
    mine=$((run % 3 == 0))
    if [ "$mine" = 1 ]; then
        # The player stands on the grass of row 7, so the flower at cell (10, 6), the row above,
        # is under window point (608, 380); it breaks in 10 frames.
        pointer_down $((10 * QT_TILE + QT_WORLD_LEFT_X + QT_TILE / 2)) $((QT_GROUND_Y - QT_TILE / 2))
        sleep 0.3
        pointer_up
    else
        sleep 0.05
    fi
    delay=$((min_delay + RANDOM % (max_delay - min_delay + 1)))
    kill -TERM "$GAME_PID"
    sleep "$(printf '0.%03d' "$delay")"
    kill -KILL "$GAME_PID" 2>/dev/null || true
    wait_game
    state=$(python3 "$states" check "$WORK" "$run") || kill_fail "run $run (kill after $delay ms): $state"
    case "$GAME_RC" in
        0) how=exited ;;
        137) how=killed ;;
        *) kill_fail "run $run: the game ended with status $GAME_RC (stderr: $(head -c 300 "$KT/game.stderr"))" ;;
    esac
    # A kill lands during the save when it leaves a staged file, or the grid saved and the
    # items or the info not yet.
    if [[ "$state" != *tmp=0 ]] ||
        { [[ "$state" != grid=old* ]] && [[ "$state" == *items=old* || "$state" == *info=old* ]]; }; then
        during=$((during + 1))
    fi

    # The next start finishes or undoes the save (no wait for its window: the screenshots wait).
    launch_game
    shows_start_screen "$reference" ||
        kill_fail "run $run (kill after $delay ms, left $state): the start screen does not list world \"w\" alone [$KT/shot.ppm]"
    after=$(python3 "$states" whole "$WORK" "$run") ||
        kill_fail "run $run (kill after $delay ms, left $state): after a start the files hold $after"
    kill -TERM "$GAME_PID"
    wait_game
    [ "$GAME_RC" = 0 ] || kill_fail "run $run: the start after the kill ended with status $GAME_RC"
    key="$how, left ${state}, after a start ${after% tmp=0}"
    seen[$key]=$((${seen[$key]:-0} + 1))
done

kill_log "$runs runs ($first to $last) in $(($(date +%s) - started)) s; outcomes (how the game ended, what each file held, what a start made of it):"
for key in "${!seen[@]}"; do printf '  %4d  %s\n' "${seen[$key]}" "$key"; done | sort -k2
kill_log "$during kills landed during a save; after every start the three files were all old or all of one save, nothing staged, and the start screen listed the one world"
