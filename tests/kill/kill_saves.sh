#!/usr/bin/env bash
# Kills the game while it saves: each run enters the stored world, mines a flower in some runs,
# sends SIGTERM (which starts the save at exit) and SIGKILL 0-30 ms later (KILL_MAX_DELAY_MS
# changes the 30). After every run each
# world file must parse and hold either what was stored or what a save writes.
#   tests/kill/kill_saves.sh GAME REPO [RUNS]   (RUNS: 200 by default)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/common.sh"
kill_init "$@"
runs=${3:-200}
max_delay=${KILL_MAX_DELAY_MS:-30}
states=$here/world_states.py

declare -A seen=()
during=0 started=$(date +%s)
for run in $(seq 1 "$runs"); do
    python3 "$states" write "$WORK" "$run"
    start_game
    enter_first_world
    mine=$((run % 3 == 0))
    if [ "$mine" = 1 ]; then
        # The player stands on the grass at (128, 128), so the camera is (-272, -172) and the
        # flower at cell (10, 6) is under window point (608, 380); it breaks in 10 frames.
        xdotool mousemove --window "$WID" 608 380 mousedown 1
        sleep 0.3
        xdotool mouseup 1
    else
        sleep 0.05
    fi
    delay=$((RANDOM % (max_delay + 1)))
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
    # A kill lands during the save when it leaves a temporary file, or the grid saved and the
    # items not yet.
    if [[ "$state" != *tmp=0 ]] || { [[ "$state" != grid=old* ]] && [[ "$state" == *items=old* ]]; }; then
        during=$((during + 1))
    fi
    key="$how ${state}"
    seen[$key]=$((${seen[$key]:-0} + 1))
done

kill_log "$runs runs in $(($(date +%s) - started)) s; outcomes (how the game ended, what each file held):"
for key in "${!seen[@]}"; do printf '  %4d  %s\n' "${seen[$key]}" "$key"; done | sort -k2
kill_log "$during kills landed during a save; every world file parsed and was whole"
