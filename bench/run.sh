#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the game against its yardsticks and prints every ratio with PASS or MISS beside it.
#
#   bench/run.sh [--seconds N] [--walk-seconds N] [--rounds N] [--before GAME] [--startup-runs N]
#                [--results FILE] [--no-bench] [--no-window]
#
# 1. Builds in Release in build-bench/ and runs quarrytale_bench (5 repetitions, medians):
#      BM_WorldFrame/far / BM_FullWindowCopy  <= 4     a frame against the floor of any frame
#      BM_WorldFrame/far / BM_WorldFrame/near <= 1.1   a frame's cost must not grow across the world
#      BM_SaveWorld / BM_PlainWrite           <= 3     a save against writing its bytes durably
#      BM_LoadWorld / BM_PlainRead            <= 3     a load against reading its bytes
#    and, figures alone: BM_RecoverStagedWorlds/N, the start's recovery of N worlds each with a
#    save cut short (bench/recovery_bench.cpp); BM_SharpScale, the frame laid into a window's
#    surface; BM_GlProbe, the probe that finds GL on the CPU, run again on the Xvfb below.
# 2. In a private Xvfb (no window manager), runs the real game in its 800x600 window and
#    bare_sdl (a window cleared and presented at the game's pace) for N seconds each (10 by
#    default), one after the other:
#      CPU time over the N seconds (utime + stime of every thread)   game / bare <= 1.25
#        (the game with its sound on SDL's disk driver, and again with no sound device; each
#        also measured walking, with the Right arrow held)
#      peak memory (VmHWM)                                           game / bare <= 1.2
#      start to first frame (median of the start-up runs, 5 by default)  game / bare <= 1.5
#      the changes the window shows at rest (X DAMAGE), on the start screen and in a world:
#        at most 1 in 10 s
#    The walk is measured again with QUARRYTALE_RENDERER=gl:    game / game through GL <= 1.1.
# 3. Every size the game is shown at, under openbox: the 800x600 window (on a 1024x768
#    screen), and fullscreen on screens of 1600x1200 (x2), 2400x1800 (x3), 1920x1080 and
#    3840x2160. At each the game, started under first_frame, enters the flat world and walks
#    right for WALK_SECONDS (30 by default), against bare_sdl of the same size (--fullscreen);
#    ROUNDS rounds (3 by default), the programs' order turned round each round, medians. For
#    each: the CPU of the program's threads and the X server's (per 10 s), the lowest frames a
#    second over any 60 frames in a row, the intervals between frames over 20 and 25 ms and the
#    longest (bench/frame_rate: the window's damage), start to first frame, peak memory and the
#    thread count. Goals, for the game:
#      (game + X server) / (bare + X server)   <= 1.0 at 800x600, 0.5 at x2 and x3, 0.45 at
#                                                 1920x1080, 0.2 at 3840x2160
#      lowest frames a second >= 59.5, and no interval over 25 ms, at every size
#      start to first frame, game / bare <= 0.6, and peak memory, game / bare <= 0.5, at 800x600
#        and 1920x1080
#    --before GAME measures another build of the game beside it in every round (an older
#    commit's build-bench/quarrytale), as "game before". In the first round, at 1920x1080 and
#    3840x2160, the game forced through GL (QUARRYTALE_RENDERER=gl) and logical_sdl (a plain SDL
#    program drawing the game's own walking frames with SDL_RenderSetLogicalSize) walk for N
#    seconds:  CPU time a frame shown, the game through GL / logical_sdl <= 1.2.
#    Each CPU time is also split into the program's own threads and the GL driver's (llvmpipe's
#    workers).
#    A first frame is the first moment the program's window (top-level or in the window
#    manager's frame) is viewable and shows a pixel that is not black in its middle (the game's
#    start screen and bare_sdl's clear are not black there).
#
# --results FILE also writes the figures as a Markdown table into FILE. Exits 0 once everything
# was measured, whatever the ratios; 1 when something could not be built or measured.
set -Eeuo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$REPO/build-bench   # the CMake preset "bench"
source "$REPO/tests/screen.sh"
source "$REPO/tests/xvfb.sh"
SECONDS_EACH=10
WALK_SECONDS=30
ROUNDS=3
BEFORE=""
STARTUP_RUNS=5
RESULTS=""
DO_BENCH=1
DO_WINDOW=1

while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) SECONDS_EACH=$2; shift 2 ;;
    --startup-runs) STARTUP_RUNS=$2; shift 2 ;;
    --walk-seconds) WALK_SECONDS=$2; shift 2 ;;
    --rounds) ROUNDS=$2; shift 2 ;;
    --before) BEFORE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --results) RESULTS=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --no-bench) DO_BENCH=0; shift ;;
    --no-window) DO_WINDOW=0; shift ;;
    -h | --help) sed -n '3,52p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
done

TMP=$(mktemp -d "${TMPDIR:-/tmp}/quarrytale-bench.XXXXXX")
PIDS=()   # programs started under the Xvfb, ended on exit, each as PID:START (own below)
NAP_PID=""

fail() {
    echo "run.sh: $*" >&2
    exit 1
}

running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# started PID: when process PID started (the 22nd field of its stat, in clock ticks since boot).
started() {
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    read -r -a fields <<<"$stat"
    echo "${fields[19]}"
}

# own PID: PID is ended on exit, but only while it is still the process started then: over a
# long run the number of a program that ended may be given to another process (another
# test run's X server), which must never be killed.
own() {
    PIDS+=("$1:$(started "$1" || echo gone)")
}

# stop PID[:START]: TERM, then KILL if it is still there after 3 s; nothing when the number
# is now another process's.
stop() {
    local pid=${1%%:*} i
    if [ "$pid" != "$1" ] && [ "$(started "$pid" || echo gone)" != "${1#*:}" ]; then return 0; fi
    running "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for i in $(seq 60); do
        running "$pid" || return 0
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
}

# nap SECONDS: a sleep that a signal to this script cuts short.
nap() {
    sleep "$1" &
    NAP_PID=$!
    wait "$NAP_PID" || true
    NAP_PID=""
}

cleanup() {
    local rc=$? pid
    trap - ERR
    set +e
    [ -n "$NAP_PID" ] && kill "$NAP_PID" 2>/dev/null
    for pid in "${PIDS[@]}"; do stop "$pid"; done
    for pid in "${PIDS[@]}"; do wait "${pid%%:*}" 2>/dev/null; done
    xvfb_stop
    rm -rf "$TMP"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'fail "unexpected error at line $LINENO: $BASH_COMMAND"' ERR

command -v python3 >/dev/null || fail "python3 is needed to read the results"

# ---------------------------------------------------------------------------------------------
# Build.
echo "== building (Release) in $BUILD"
# The preset passes -Wno-error=restrict: GCC 12 at -O3 gives a false -Wrestrict warning on
# "literal" + std::string in the file layer (src/files/posix_files.cpp,
# src/core/world_save.cpp; GCC bug 105329); it still shows, but does not stop the build.
source "$REPO/scripts/preset_folder.sh"
preset_folder_ready "$BUILD"
(cd "$REPO" && cmake --preset bench) >"$TMP/configure.log" 2>&1 ||
    { tail -n 20 "$TMP/configure.log" >&2; fail "cmake could not configure $BUILD"; }
targets=(quarrytale_bench)
[ "$DO_WINDOW" = 1 ] && targets+=(quarrytale bare_sdl first_frame logical_sdl frame_rate)
cmake --build "$BUILD" -j"$(nproc)" --target "${targets[@]}" >"$TMP/build.log" 2>&1 ||
    { grep -E 'error|Error' "$TMP/build.log" | head -n 20 >&2; fail "the build failed (see above)"; }

# ---------------------------------------------------------------------------------------------
# Benchmarks.
if [ "$DO_BENCH" = 1 ]; then
    echo "== quarrytale_bench (5 repetitions, interleaved at random; the ratios use the medians)"
    (cd "$REPO" && "$BUILD/bench/quarrytale_bench" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true \
        --benchmark_out="$TMP/bench.json" \
        --benchmark_out_format=json) ||
        fail "quarrytale_bench failed"
fi

# ---------------------------------------------------------------------------------------------
# The game against bare SDL, in a private X server.
if [ "$DO_WINDOW" = 1 ]; then
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || fail "$tool is needed for the side-by-side measure (apt-get install xvfb xdotool)"
    done
    [ -x "$BUILD/bench/first_frame" ] || fail "first_frame was not built (it needs the X11 development files: libx11-dev)"
    [ -x "$BUILD/bench/frame_rate" ] || fail "frame_rate was not built (it needs libxdamage-dev)"
    GAME=$BUILD/quarrytale
    BARE=$BUILD/bench/bare_sdl
    LOGICAL=$BUILD/bench/logical_sdl
    FIRST=$BUILD/bench/first_frame
    FRAME_RATE=$BUILD/bench/frame_rate
    TITLE=$QT_CAPTION

    # start_xvfb WxH: a private Xvfb of that screen (the one started before is ended).
    start_xvfb() {
        xvfb_stop
        xvfb_start "$TMP" "$1" || fail "$XVFB_ERROR"
    }
    start_xvfb 1024x768
    echo "== Xvfb on $DISPLAY; $SECONDS_EACH s of each program, $STARTUP_RUNS start-ups each"
    # What the game's choice of the way to show its frames costs at start on this X server.
    (cd "$REPO" && "$BUILD/bench/quarrytale_bench" --benchmark_filter='^BM_GlProbe$' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out="$TMP/probe.json" --benchmark_out_format=json) >/dev/null ||
        fail "BM_GlProbe failed"

    # The game's working folder: the repository's pictures and one flat world, no items file.
    WORK=$TMP/work
    mkdir -p "$WORK/worlds"
    ln -s "$REPO/assets" "$WORK/assets"
    python3 "$REPO/tests/flat_world.py" "$WORK/worlds/flat.json"

    # launch NAME TITLE PROGRAM [ARGUMENTS...]: starts PROGRAM in the working folder under first_frame and waits
    # for its first frame. Sets PID (the program's) and FIRST_MS.
    launch() {
        local name=$1 title=$2 program=$3 out=$TMP/$1.first line i
        (cd "$WORK" && exec env XDG_CONFIG_HOME="$TMP/config" "${AUDIO[@]}" "${RENDERER[@]}" "$FIRST" "$title" 20 -- "$program" "${@:4}") </dev/null >"$out" 2>"$TMP/$name.stderr" &
        own $!
        PID=""
        FIRST_MS=""
        for i in $(seq 500); do
            while read -r line; do
                case "$line" in
                "pid "*) PID=${line#pid } ;;
                "first_frame_ms "*) FIRST_MS=${line#first_frame_ms } ;;
                "no_frame "*) fail "$name: ${line#no_frame } (stderr: $(head -c 300 "$TMP/$name.stderr" | tr '\n' ' '))" ;;
                esac
            done <"$out"
            [ -n "$PID" ] && [ -n "$FIRST_MS" ] && break
            sleep 0.05
        done
        [ -n "$PID" ] && [ -n "$FIRST_MS" ] || fail "$name showed no frame within 25 s"
        own "$PID"
    }

    # end: stops the program launched last and waits for its first_frame.
    end() {
        stop "$PID"
        wait "${PIDS[-2]%%:*}" 2>/dev/null || true
    }

    ticks() { # utime + stime of every thread, in clock ticks
        local stat
        stat=$(cat "/proc/$1/stat")
        stat=${stat##*) }
        # After the name: state is field 3, utime field 14, stime field 15.
        set -- $stat
        echo $((${12} + ${13}))
    }

    driver_ticks() { # utime + stime of the GL driver's threads (llvmpipe's workers), live ones
        local task stat sum=0
        for task in /proc/"$1"/task/*; do
            case "$(cat "$task/comm" 2>/dev/null)" in
            llvmpipe*) ;;
            *) continue ;;
            esac
            stat=$(cat "$task/stat" 2>/dev/null) || continue
            stat=${stat##*) }
            set -- $stat
            sum=$((sum + ${12} + ${13}))
        done
        echo "$sum"
    }

    # measure NAME [WINDOW]: CPU over SECONDS_EACH of the program launched last (and its GL
    # driver's part), its peak memory, the X server's CPU over the same time and, given its
    # window, the frames it showed, into $TMP/NAME.figures.
    measure() {
        local name=$1 window=${2:-} seconds=${3:-$SECONDS_EACH} t0 t1 c0 c1 d0 d1 x0 x1 hwm renderer counter=""
        if [ -n "$window" ]; then
            "$FRAME_RATE" "$window" "$seconds" >"$TMP/$name.frames" 2>&1 &
            counter=$!
        fi
        t0=$(date +%s%N); c0=$(ticks "$PID"); d0=$(driver_ticks "$PID"); x0=$(ticks "$XVFB_PID")
        nap "$seconds"
        t1=$(date +%s%N); c1=$(ticks "$PID"); d1=$(driver_ticks "$PID"); x1=$(ticks "$XVFB_PID")
        if [ -n "$counter" ]; then
            wait "$counter" || fail "$name: frame_rate failed: $(cat "$TMP/$name.frames")"
        fi
        running "$PID" || fail "$name ended while it was measured (stderr: $(head -c 300 "$TMP/$name.stderr" | tr '\n' ' '))"
        hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$PID/status")
        renderer=software
        grep -q 'dri/.*_dri\.so' "/proc/$PID/maps" && renderer="OpenGL ($(grep -o '[a-z0-9]*_dri\.so' "/proc/$PID/maps" | head -n 1))"
        {
            echo "${name}_cpu_s $(python3 -c "print(($c1 - $c0) / $(getconf CLK_TCK))")"
            # (A driver thread that ended meanwhile takes its ticks with it: the split is the
            # live threads'.)
            echo "${name}_driver_cpu_s $(python3 -c "print(max(0, $d1 - $d0) / $(getconf CLK_TCK))")"
            echo "${name}_wall_s $(python3 -c "print(($t1 - $t0) / 1e9)")"
            echo "${name}_xvfb_cpu_s $(python3 -c "print(($x1 - $x0) / $(getconf CLK_TCK))")"
            echo "${name}_hwm_kb $hwm"
            echo "${name}_threads $(awk '/^Threads:/ {print $2}' "/proc/$PID/status")"
            echo "${name}_renderer $renderer"
            if [ -n "$counter" ]; then
                echo "${name}_fps $(awk '/^frame_rate_fps/ {print $2}' "$TMP/$name.frames")"
                local key
                for key in lowest_fps intervals_over_20ms intervals_over_25ms longest_interval_ms damage_events; do
                    echo "${name}_$key $(awk -v k="$key" '$1 == k {print $2}' "$TMP/$name.frames")"
                done
            fi
        } >>"$TMP/window.figures"
    }

    : >"$TMP/window.figures"

    # The sound on: SDL's disk driver, into /dev/null, takes the place of a sound card (it
    # plays at a card's pace); off: no device can be opened, the game is silent.
    AUDIO_ON=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null)
    AUDIO_OFF=(SDL_AUDIODRIVER=no_device)
    AUDIO=("${AUDIO_ON[@]}")
    RENDERER=()

    # play NAME: the game started, the flat world entered by holding the button on its line, the
    # player landed; NAME measured at rest, then NAME_walk with the Right arrow held.
    play() {
        rm -f "$WORK/world_items/flat.json"
        launch "$1" "$TITLE" "$GAME"
        echo "$1_first_ms $FIRST_MS" >>"$TMP/window.figures"
        WID=$(timeout 10 xdotool search --sync --name "$TITLE" | head -n 1)
        [ -n "$WID" ] || fail "the game's window was not found"
        if [ "$1" = game ]; then
            # The start screen at rest, the pointer off the window.
            xdotool mousemove $((XVFB_WIDTH - 9)) $((XVFB_HEIGHT - 8))
            sleep 1
            echo "   $1: the start screen at rest, $SECONDS_EACH s"
            measure start_idle "$WID"
        fi
        xdotool mousemove --window "$WID" "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y" mousedown 1
        sleep 0.3
        xdotool mouseup 1
        xdotool mousemove $((XVFB_WIDTH - 9)) $((XVFB_HEIGHT - 8))   # off the window
        # Entering a world with no items file writes one: proof that the world is being played.
        for _ in $(seq 100); do
            [ -e "$WORK/world_items/flat.json" ] && break
            sleep 0.05
        done
        [ -e "$WORK/world_items/flat.json" ] || fail "the game did not enter the world 'flat'"
        sleep 1   # the player lands
        echo "   $1: in world 'flat', measuring $SECONDS_EACH s at rest, then walking"
        measure "$1" "$WID"
        xdotool keydown --window "$WID" Right
        sleep 0.2
        measure "$1_walk"
        xdotool keyup --window "$WID" Right
        end
    }
    play game
    AUDIO=("${AUDIO_OFF[@]}")
    play silent
    AUDIO=("${AUDIO_ON[@]}")
    RENDERER=(QUARRYTALE_RENDERER=gl)
    play gl
    RENDERER=()

    launch bare bare_sdl "$BARE"
    echo "bare_first_ms $FIRST_MS" >>"$TMP/window.figures"
    sleep 1
    echo "   bare_sdl: measuring $SECONDS_EACH s"
    measure bare
    end

    # More start-ups, taken in turn so that both see the same state of the caches.
    for _ in $(seq 2 "$STARTUP_RUNS"); do
        launch game "$TITLE" "$GAME"; echo "game_first_ms $FIRST_MS" >>"$TMP/window.figures"; end
        launch bare bare_sdl "$BARE"; echo "bare_first_ms $FIRST_MS" >>"$TMP/window.figures"; end
    done

    # Every size the game is shown at, each against bare_sdl at the same size, walking for
    # WALK_SECONDS: the 800x600 window, and fullscreen on screens of 1600x1200 (x2), 2400x1800
    # (x3), 1920x1080 and 3840x2160, under openbox (without a window manager no X11 window becomes
    # fullscreen). ROUNDS rounds, the programs' order turned round each round; the figures are
    # medians. In the first round the game forced through GL and logical_sdl are measured too at
    # 1920x1080 and 3840x2160, SECONDS_EACH each.
    command -v openbox >/dev/null || fail "openbox is needed for the fullscreen measures (apt-get install openbox)"
    # (The world's line, frame (300, 130), where the window shows the frame.)
    click_world() {
        local vw vh
        eval "$(xdotool getwindowgeometry --shell "$WID")"
        vw=$((HEIGHT * 4 / 3)); [ "$vw" -le "$WIDTH" ] || vw=$WIDTH
        vh=$((vw * 3 / 4))
        xdotool mousemove --window "$WID" $(((WIDTH - vw) / 2 + 300 * vw / 800)) $(((HEIGHT - vh) / 2 + 130 * vh / 600)) mousedown 1
        sleep 0.3
        xdotool mouseup 1
        xdotool mousemove $((XVFB_WIDTH - 1)) $((XVFB_HEIGHT - 1))
    }
    # walk NAME MODE PROGRAM [VARIABLE=VALUE...]: the game (window or fullscreen, from its
    # settings file) started under first_frame, the flat world entered, NAME measured walking.
    walk() {
        local name=$1 mode=$2 program=$3
        rm -rf "$WORK/world_items" "$TMP/config"
        mkdir -p "$TMP/config/quarrytale"
        [ "$mode" = fullscreen ] && echo '{"fullscreen": true}' >"$TMP/config/quarrytale/settings.json"
        RENDERER=("${@:4}")
        launch "$name" "$TITLE" "$program"
        RENDERER=()
        echo "${name}_first_ms $FIRST_MS" >>"$TMP/window.figures"
        # (The game's stderr, and whether it still runs, for a failure.)
        why() { echo "$(running "$PID" && echo "still running" || echo "ended"); stderr: $(head -c 400 "$TMP/$name.stderr" | tr '\n' ' ')"; }
        WID=$(timeout 10 xdotool search --sync --name "$TITLE" | head -n 1)
        [ -n "$WID" ] || fail "$name: the game's window was not found at $size ($(why))"
        if [ "$mode" = fullscreen ]; then
            WIDTH=0
            for _ in $(seq 100); do
                # (A game that makes a GL renderer makes its window anew: the last one named so.)
                WID=$(xdotool search --name "$TITLE" | tail -n 1)
                eval "$(xdotool getwindowgeometry --shell "$WID" 2>/dev/null || echo WIDTH=0)"
                [ "$WIDTH" = "$w" ] && break
                sleep 0.05
            done
            [ "$WIDTH" = "$w" ] || fail "$name: the game's window $WID is not ${w} wide at $size ($(why); windows named so: $(xdotool search --name "$TITLE" | tr '\n' ' '))"
        fi
        # (Clicked again, on the window named so last, when a click came before the window was
        # made anew.)
        for _ in 1 2 3; do
            WID=$(xdotool search --name "$TITLE" | tail -n 1)
            click_world
            for _ in $(seq 50); do
                [ -e "$WORK/world_items/flat.json" ] && break
                sleep 0.05
            done
            [ -e "$WORK/world_items/flat.json" ] && break
        done
        [ -e "$WORK/world_items/flat.json" ] || fail "$name: the game did not enter the world 'flat' at $size ($(why))"
        sleep 1
        xdotool keydown Right
        local seconds=$WALK_SECONDS
        [ $# -gt 3 ] && seconds=$SECONDS_EACH
        echo "   $name: walking at $size ($mode) ${*:4}: measuring $seconds s"
        measure "$name" "$WID" "$seconds"
        xdotool keyup Right
        end
    }
    # yardstick NAME MODE TITLE PROGRAM SECONDS: bare_sdl (or logical_sdl) at the same size,
    # started under first_frame and measured with its frames.
    yardstick() {
        local name=$1 mode=$2 title=$3 program=$4 seconds=$5 args=()
        [ "$mode" = fullscreen ] && args=(--fullscreen)
        launch "$name" "$title" "$program" "${args[@]}"
        echo "${name}_first_ms $FIRST_MS" >>"$TMP/window.figures"
        WID=$(timeout 10 xdotool search --sync --name "$title" | head -n 1)
        [ -n "$WID" ] || fail "$title's window was not found at $size"
        sleep 1
        echo "   $name: $title at $size ($mode): measuring $seconds s"
        measure "$name" "$WID" "$seconds"
        end
    }
    SIZES=("800x600 1024x768 window" "1600x1200 1600x1200 fullscreen" "2400x1800 2400x1800 fullscreen"
        "1920x1080 1920x1080 fullscreen" "3840x2160 3840x2160 fullscreen")
    for round in $(seq "$ROUNDS"); do
        for entry in "${SIZES[@]}"; do
            read -r size screen mode <<<"$entry"
            start_xvfb "$screen"
            openbox --sm-disable >"$TMP/openbox.log" 2>&1 &
            own $!
            sleep 2   # openbox takes the screen
            w=${size%x*}
            programs=(game bare)
            [ -n "$BEFORE" ] && programs=(game before bare)
            # Each round in another order, so that neither side always comes first.
            for _ in $(seq 2 "$round"); do programs=("${programs[@]:1}" "${programs[0]}"); done
            for who in "${programs[@]}"; do
                case $who in
                game) walk "m${round}_game_$size" "$mode" "$GAME" ;;
                before) walk "m${round}_before_$size" "$mode" "$BEFORE" ;;
                bare) yardstick "m${round}_bare_$size" "$mode" bare_sdl "$BARE" "$WALK_SECONDS" ;;
                esac
            done
            if [ "$round" = 1 ] && [ "$mode" = fullscreen ] && { [ "$w" = 1920 ] || [ "$w" = 3840 ]; }; then
                walk "walkgl_$w" "$mode" "$GAME" QUARRYTALE_RENDERER=gl
                # (It reads the pictures from the repository, as the tests do.)
                WORK_SAVED=$WORK; WORK=$REPO
                yardstick "logical_$w" "$mode" logical_sdl "$LOGICAL" "$SECONDS_EACH"
                WORK=$WORK_SAVED
            fi
        done
    done
fi

# ---------------------------------------------------------------------------------------------
# Figures and ratios.
{
    echo "date $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "nproc $(nproc)"
    echo "cpu $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)"
    echo "kernel $(uname -r)"
    echo "compiler $(c++ --version | head -n 1)"
    echo "commit $(git -C "$REPO" rev-parse --short HEAD 2>/dev/null || echo unknown)"
} >"$TMP/machine"

python3 - "$TMP" "$RESULTS" "$SECONDS_EACH" "$WALK_SECONDS" "$ROUNDS" <<'EOF'
import json, os, statistics, sys

tmp, results, seconds, WALK, ROUNDS = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
machine = dict(line.rstrip("\n").split(" ", 1) for line in open(os.path.join(tmp, "machine")))
lines = []          # the Markdown report
rows = []           # (what, figure) for the figures table
ratios = []         # (what, value, goal)

to_ns = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}

def fmt_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.3f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns:.0f} ns"

bench = {}
runs = []
for name in ("bench.json", "probe.json"):
    path = os.path.join(tmp, name)
    if os.path.exists(path):
        runs += json.load(open(path))["benchmarks"]
if runs:
    for b in runs:
        if b.get("aggregate_name") not in ("median", "cv"):
            continue
        name = b["run_name"]
        entry = bench.setdefault(name, {})
        if b["aggregate_name"] == "median":
            entry["real"] = b["real_time"] * to_ns[b["time_unit"]]
            entry["cpu"] = b["cpu_time"] * to_ns[b["time_unit"]]
        else:
            entry["cv"] = b["real_time"]
    order = ["BM_FullWindowCopy", "BM_WorldFrame/near", "BM_WorldFrame/far", "BM_StartScreenFrame",
             "BM_CraftScreenFrame", "BM_Generate", "BM_SaveWorld", "BM_PlainWrite", "BM_LoadWorld", "BM_PlainRead"]
    for name, e in sorted(bench.items(), key=lambda kv: (order.index(kv[0]) if kv[0] in order else len(order), kv[0])):
        if "real" not in e:
            continue
        rows.append((name, f"{fmt_time(e['real'])} (cpu {fmt_time(e['cpu'])}, cv {100 * e.get('cv', 0):.1f}%)"))
    def ratio(a, b, goal):
        if a in bench and b in bench:
            ratios.append((f"{a} / {b}", bench[a]["real"] / bench[b]["real"], goal))
        else:
            ratios.append((f"{a} / {b}", None, goal))
    ratio("BM_WorldFrame/far", "BM_FullWindowCopy", 4)
    ratio("BM_WorldFrame/far", "BM_WorldFrame/near", 1.1)
    ratio("BM_SaveWorld", "BM_PlainWrite", 3)
    ratio("BM_LoadWorld", "BM_PlainRead", 3)

win = {}
matrix = []         # one line a size and program: the game (and the game before) against bare_sdl
path = os.path.join(tmp, "window.figures")
if os.path.exists(path):
    for line in open(path):
        key, value = line.rstrip("\n").split(" ", 1)
        win.setdefault(key, []).append(value)
    f = lambda k: float(win[k][0])
    for who, label in (("game_walk", "game walking, sound on"), ("silent", "game idling, no sound device"),
                       ("silent_walk", "game walking, no sound device")):
        cpu, wall = f(f"{who}_cpu_s"), f(f"{who}_wall_s")
        rows.append((f"{label}: CPU", f"{cpu:.2f} s in {wall:.1f} s ({100 * cpu / wall:.1f}% of one core; X server {f(f'{who}_xvfb_cpu_s'):.2f} s)"))
    for who, label in (("game", "game idling in a world, sound on"), ("bare", "bare_sdl")):
        cpu, wall = f(f"{who}_cpu_s"), f(f"{who}_wall_s")
        starts = [float(v) for v in win[f"{who}_first_ms"]]
        rows.append((f"{label}: CPU", f"{cpu:.2f} s in {wall:.1f} s ({100 * cpu / wall:.1f}% of one core; X server {f(f'{who}_xvfb_cpu_s'):.2f} s)"))
        rows.append((f"{label}: peak memory (VmHWM)", f"{f(f'{who}_hwm_kb') / 1024:.1f} MiB"))
        rows.append((f"{label}: start to first frame", f"{statistics.median(starts):.1f} ms median of {len(starts)} ({', '.join(f'{s:.0f}' for s in starts)})"))
        rows.append((f"{label}: renderer, threads", f"{win[f'{who}_renderer'][0]}, {win[f'{who}_threads'][0]}"))
    ratios.append(("CPU, game / bare", f("game_cpu_s") / f("bare_cpu_s") if f("bare_cpu_s") > 0 else None, 1.25))
    ratios.append(("CPU, game without a sound device / bare", f("silent_cpu_s") / f("bare_cpu_s") if f("bare_cpu_s") > 0 else None, 1.25))
    if "gl_walk_cpu_s" in win:
        for who, label in (("gl_walk", "game walking in the window through GL (QUARRYTALE_RENDERER=gl)"),):
            cpu, wall = f(f"{who}_cpu_s"), f(f"{who}_wall_s")
            rows.append((f"{label}: CPU", f"{cpu:.2f} s in {wall:.1f} s ({100 * cpu / wall:.1f}% of one core; GL driver {f(f'{who}_driver_cpu_s'):.2f} s; X server {f(f'{who}_xvfb_cpu_s'):.2f} s)"))
        ratios.append(("CPU walking in the window, game / game through GL (both GL at the window's own size: no worse than before)", f("game_walk_cpu_s") / f("gl_walk_cpu_s") if f("gl_walk_cpu_s") > 0 else None, 1.1))
    with_x = lambda who: f(f"{who}_cpu_s") + f(f"{who}_xvfb_cpu_s")
    for w, size in (("1920", "1920x1080"), ("3840", "3840x2160")):
        if f"walkgl_{w}_cpu_s" not in win:
            continue
        for who, label in ((f"walkgl_{w}", f"game walking fullscreen at {size} through GL"),
                           (f"logical_{w}", f"logical_sdl fullscreen at {size}")):
            cpu, wall = f(f"{who}_cpu_s"), f(f"{who}_wall_s")
            driver = f(f"{who}_driver_cpu_s")
            rows.append((f"{label}: CPU", f"{cpu:.2f} s in {wall:.1f} s ({100 * cpu / wall:.1f}% of one core: own threads {cpu - driver:.2f} s, GL driver {driver:.2f} s; X server {f(f'{who}_xvfb_cpu_s'):.2f} s); {f(f'{who}_fps'):.1f} frames a second"))
        # Per frame shown: through GL either may fall behind the pace, and fewer frames cost less.
        per_frame = lambda who: f(f"{who}_cpu_s") / max(f(f"{who}_fps"), 0.1)
        ratios.append((f"CPU a frame walking fullscreen at {size} through GL, game / logical_sdl",
                       per_frame(f"walkgl_{w}") / per_frame(f"logical_{w}") if f(f"logical_{w}_cpu_s") > 0 else None, 1.2))
    # Still screens: the frames the window showed at rest (X DAMAGE), per 10 s.
    for who, label in (("start_idle", "the start screen"), ("game", "a world, the player at rest")):
        if f"{who}_damage_events" in win:
            events = f(f"{who}_damage_events") * 10 / f(f"{who}_wall_s")
            rows.append((f"changes shown idling on {label}", f"{events:.1f} damage events in 10 s"))
            ratios.append((f"damage events in 10 s idling on {label}", events, 1))

    # Every size, the game against bare_sdl of the same size, medians of the rounds.
    sizes = [("800x600", "the 800x600 window", 1.0), ("1600x1200", "fullscreen 1600x1200 (x2)", 0.5),
             ("2400x1800", "fullscreen 2400x1800 (x3)", 0.5), ("1920x1080", "fullscreen 1920x1080", 0.45),
             ("3840x2160", "fullscreen 3840x2160", 0.2)]
    rounds = sorted({int(k[1:k.index("_")]) for k in win if k.startswith("m") and k[1:2].isdigit()})
    def med(who, size, key, per10=False):
        values = []
        for r in rounds:
            k = f"m{r}_{who}_{size}"
            if f"{k}_{key}" not in win and key != "cpu_x":
                continue
            if key == "cpu_x":
                if f"{k}_cpu_s" not in win:
                    continue
                v = with_x(k)
            else:
                v = f(f"{k}_{key}")
            if per10:
                v = v * 10 / f(f"{k}_wall_s")
            values.append(v)
        return statistics.median(values) if values else None
    def renderer(who, size):
        k = f"m{rounds[0]}_{who}_{size}_renderer" if rounds else ""
        return win[k][0] if k in win else "?"
    if rounds:
        who_list = ["game"] + (["before"] if any(k.startswith(f"m{rounds[0]}_before_") for k in win) else [])
        for size, label, goal in sizes:
            bare = med("bare", size, "cpu_x", True)
            if bare is None:
                continue
            for who in who_list:
                game = med(who, size, "cpu_x", True)
                if game is None:
                    continue
                name = "game" if who == "game" else "game before"
                matrix.append((label, name, renderer(who, size), game, bare, game / bare if bare > 0 else None,
                               med(who, size, "lowest_fps"), med("bare", size, "lowest_fps"),
                               med(who, size, "intervals_over_20ms"), med(who, size, "intervals_over_25ms"),
                               med("bare", size, "intervals_over_20ms"), med(who, size, "longest_interval_ms"),
                               med(who, size, "first_ms"), med("bare", size, "first_ms"),
                               med(who, size, "hwm_kb") / 1024, med("bare", size, "hwm_kb") / 1024,
                               med(who, size, "threads"), med("bare", size, "threads")))
                if who != "game":
                    continue
                ratios.append((f"CPU walking, {label}, (game + X server) / (bare_sdl + X server)", game / bare if bare > 0 else None, goal))
                ratios.append((f"lowest frames a second walking, {label}, game", med(who, size, "lowest_fps"), 59.5, ">="))
                ratios.append((f"intervals over 25 ms in {WALK} s walking, {label}, game", med(who, size, "intervals_over_25ms"), 0))
                if size in ("800x600", "1920x1080"):
                    ratios.append((f"start to first frame, {label}, game / bare_sdl", med(who, size, "first_ms") / med("bare", size, "first_ms"), 0.6))
                    ratios.append((f"peak memory, {label}, game / bare_sdl", med(who, size, "hwm_kb") / med("bare", size, "hwm_kb"), 0.5))
    ratios.append(("peak memory, game / bare", f("game_hwm_kb") / f("bare_hwm_kb"), 1.2))
    ratios.append(("start-up, game / bare",
                   statistics.median(map(float, win["game_first_ms"])) / statistics.median(map(float, win["bare_first_ms"])), 1.5))

print()
print(f"machine: {machine['nproc']} cores, {machine['cpu']}; {machine['kernel']}; {machine['compiler']}")
print()
width = max([len(w) for w, _ in rows] + [1])
for what, figure in rows:
    print(f"  {what:<{width}}  {figure}")
def fmt(v, form):
    return "-" if v is None else format(v, form)
matrix_head = ["window", "program", "path", "CPU in 10 s with the X server's", "bare_sdl's", "program / bare",
               "lowest fps (bare_sdl's)", f"intervals over 20 ms in {WALK} s, over 25 ms (bare_sdl's over 20 ms)",
               "longest interval", "first frame (bare_sdl's)", "peak memory (bare_sdl's)", "threads (bare_sdl's)"]
def matrix_cells(m):
    (label, name, path, game, bare, ratio, low, low_bare, i20, i25, i20_bare, longest,
     first, first_bare, hwm, hwm_bare, threads, threads_bare) = m
    return [label, name, path, f"{game:.2f} s", f"{bare:.2f} s", fmt(ratio, ".2f"),
            f"{fmt(low, '.1f')} ({fmt(low_bare, '.1f')})", f"{fmt(i20, '.0f')}, {fmt(i25, '.0f')} ({fmt(i20_bare, '.0f')})",
            f"{fmt(longest, '.1f')} ms", f"{fmt(first, '.0f')} ms ({fmt(first_bare, '.0f')} ms)",
            f"{hwm:.1f} MiB ({hwm_bare:.1f} MiB)", f"{fmt(threads, '.0f')} ({fmt(threads_bare, '.0f')})"]
if matrix:
    print(f"walking at every size, medians of {ROUNDS} rounds of {WALK} s each:")
    for m in matrix:
        print("  " + " | ".join(matrix_cells(m)))
    print()

print()
# A ratio is (what, value, goal) with the goal an upper bound, or (what, value, goal, ">=").
at_least = lambda r: len(r) > 3 and r[3] == ">="
passes = lambda r: r[1] >= r[2] if at_least(r) else r[1] <= r[2]
sign = lambda r: ">=" if at_least(r) else "<="
width = max([len(r[0]) for r in ratios] + [1])
for r in ratios:
    what, value, goal = r[:3]
    if value is None:
        print(f"  {what:<{width}}  {'n/a':>7}  (goal {sign(r)} {goal})  NOT MEASURED")
    else:
        print(f"  {what:<{width}}  {value:7.2f}  (goal {sign(r)} {goal})  {'PASS' if passes(r) else 'MISS'}")

if results:
    out = [f"# Benchmark results", "",
           f"Measured {machine['date']} by `bench/run.sh` at commit {machine['commit']}.", "",
           f"Machine: {machine['nproc']} cores, {machine['cpu']}; Linux {machine['kernel']}; {machine['compiler']}.", "",
           "Benchmark times are medians of 5 repetitions (wall clock); the side-by-side figures come from "
           f"{seconds} s of each program in a private Xvfb.", "",
           "| figure | value |", "| --- | --- |"]
    out += [f"| {w} | {v} |" for w, v in rows]
    if matrix:
        out += ["", f"Walking at every size, each program against bare_sdl of the same size (medians of {ROUNDS} rounds of {WALK} s, "
                "the programs' order turned round each round; CPU is the program's threads and the X server's, per 10 s):", "",
                "| " + " | ".join(matrix_head) + " |", "|" + " --- |" * len(matrix_head)]
        out += ["| " + " | ".join(matrix_cells(m)) + " |" for m in matrix]
    out += ["", "| ratio | value | goal | |", "| --- | --- | --- | --- |"]
    for r in ratios:
        what, value, goal = r[:3]
        shown = "n/a" if value is None else f"{value:.2f}"
        verdict = "not measured" if value is None else ("PASS" if passes(r) else "MISS")
        out.append(f"| {what} | {shown} | {'≥' if at_least(r) else '≤'} {goal} | {verdict} |")
    with open(results, "w") as fh:
        fh.write("\n".join(out) + "\n")
    print(f"\nwritten to {results}")
EOF
