#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the game against its yardsticks and prints every ratio with PASS or MISS beside it.
#
#   bench/run.sh [--seconds N] [--startup-runs N] [--results FILE] [--no-bench] [--no-window]
#
# 1. Builds in Release in build-bench/ and runs quarrytale_bench (5 repetitions, medians):
#      BM_WorldFrame/far / BM_FullWindowCopy  <= 4     a frame against the floor of any frame
#      BM_WorldFrame/far / BM_WorldFrame/near <= 1.1   a frame's cost must not grow across the world
#      BM_SaveWorld / BM_PlainWrite           <= 3     a save against writing its bytes durably
#      BM_LoadWorld / BM_PlainRead            <= 3     a load against reading its bytes
#    and, a figure alone: BM_RecoverStagedWorlds/N, the start's recovery of N worlds each with a
#    save cut short (bench/recovery_bench.cpp)
# 2. In a private Xvfb, runs the real game idling in a flat world and bare_sdl (a window cleared
#    and presented at the game's pace) for N seconds each (10 by default), one after the other:
#      CPU time over the N seconds (utime + stime of every thread)   game / bare <= 1.25
#        (the game with its sound on SDL's disk driver, and again with no sound device; each
#        also measured walking, with the Right arrow held)
#      peak memory (VmHWM)                                           game / bare <= 1.2
#      start to first frame (median of the start-up runs, 5 by default)  game / bare <= 1.5
#    The walk in the 800x600 window is measured again with QUARRYTALE_RENDERER=gl (the way
#    the game drew everywhere before it drew on the CPU where GL does), as a figure beside it.
#    Then on Xvfb screens of 1920x1080 and 3840x2160, under openbox, N seconds each: the game
#    opened fullscreen walking right in the flat world (its own choice: under Xvfb GL is
#    llvmpipe, so the frame is drawn on the CPU into the window's surface), the same forced
#    through GL (QUARRYTALE_RENDERER=gl), bare_sdl --fullscreen, and logical_sdl --fullscreen (a
#    plain SDL program drawing the game's own walking frames with SDL_RenderSetLogicalSize):
#      CPU time, the X server's CPU added to each               game / bare <= 1.0
#      frames a second (bench/frame_rate: the window's damage)  game >= 59 (60 less the
#        counter's and the frame clock's slack: bare_sdl shows 59.5 to 59.6)
#      CPU time a frame shown, the game through GL / logical_sdl  gl / logical <= 1.2
#    Each CPU time is also split into the program's own threads and the GL driver's (llvmpipe's
#    workers).
#    A first frame is the first moment the program's window is viewable and shows a pixel that
#    is not black (the game's start screen and bare_sdl's clear are both sky blue).
#
# --results FILE also writes the figures as a Markdown table into FILE. Exits 0 once everything
# was measured, whatever the ratios; 1 when something could not be built or measured.
set -Eeuo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$REPO/build-bench   # the CMake preset "bench"
source "$REPO/tests/screen.sh"
source "$REPO/tests/xvfb.sh"
SECONDS_EACH=10
STARTUP_RUNS=5
RESULTS=""
DO_BENCH=1
DO_WINDOW=1

while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) SECONDS_EACH=$2; shift 2 ;;
    --startup-runs) STARTUP_RUNS=$2; shift 2 ;;
    --results) RESULTS=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --no-bench) DO_BENCH=0; shift ;;
    --no-window) DO_WINDOW=0; shift ;;
    -h | --help) sed -n '3,36p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
done

TMP=$(mktemp -d "${TMPDIR:-/tmp}/quarrytale-bench.XXXXXX")
PIDS=()   # programs started under the Xvfb, ended on exit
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

# stop PID: TERM, then KILL if it is still there after 3 s.
stop() {
    local pid=$1 i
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
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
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
        PIDS+=($!)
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
        PIDS+=("$PID")
    }

    # end: stops the program launched last and waits for its first_frame.
    end() {
        stop "$PID"
        wait "${PIDS[-2]}" 2>/dev/null || true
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
        local name=$1 window=${2:-} t0 t1 c0 c1 d0 d1 x0 x1 hwm renderer counter=""
        if [ -n "$window" ]; then
            "$FRAME_RATE" "$window" "$SECONDS_EACH" >"$TMP/$name.frames" 2>&1 &
            counter=$!
        fi
        t0=$(date +%s%N); c0=$(ticks "$PID"); d0=$(driver_ticks "$PID"); x0=$(ticks "$XVFB_PID")
        nap "$SECONDS_EACH"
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
        measure "$1"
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

    # Walking fullscreen on large screens: the game opened fullscreen (from its settings file)
    # walks right in the flat world, against bare_sdl clearing and presenting a fullscreen
    # window of the same size.
    # (Under openbox: without a window manager no X11 window becomes fullscreen.)
    command -v openbox >/dev/null || fail "openbox is needed for the fullscreen measures (apt-get install openbox)"
    for size in 1920x1080 3840x2160; do
        start_xvfb "$size"
        openbox --sm-disable >"$TMP/openbox.log" 2>&1 &
        PIDS+=($!)
        sleep 1
        rm -rf "$WORK/world_items" "$TMP/config"
        mkdir -p "$TMP/config/quarrytale"
        echo '{"fullscreen": true}' >"$TMP/config/quarrytale/settings.json"
        w=${size%x*} h=${size#*x}
        # (Started straight, not under first_frame, which looks for top-level windows: a
        # window manager's frame holds them.)
        plain() {
            (cd "$WORK" && exec env XDG_CONFIG_HOME="$TMP/config" "${@:2}") </dev/null >/dev/null 2>"$TMP/$1.stderr" &
            PID=$!
            PIDS+=("$PID" "$PID")
        }
        # walk NAME [VARIABLE=VALUE]: the game started fullscreen, the world entered, NAME
        # measured walking right.
        walk() {
            rm -rf "$WORK/world_items"
            plain "$1" "${@:2}" "$GAME"
            WID=$(timeout 10 xdotool search --sync --name "$TITLE" | head -n 1)
            [ -n "$WID" ] || fail "the game's window was not found at $size"
            eval "$(xdotool getwindowgeometry --shell "$WID")"
            [ "$WIDTH" = "$w" ] || fail "the game opened ${WIDTH}x${HEIGHT} at $size, not fullscreen"
            # The world's line, frame (300, 130), where the scaled frame shows it.
            vw=$((h * 4 / 3)); [ "$vw" -le "$w" ] || vw=$w
            xdotool mousemove $(((w - vw) / 2 + 300 * vw / 800)) $((130 * vw / 800)) mousedown 1
            sleep 0.3
            xdotool mouseup 1
            for _ in $(seq 100); do
                [ -e "$WORK/world_items/flat.json" ] && break
                sleep 0.05
            done
            [ -e "$WORK/world_items/flat.json" ] || fail "the game did not enter the world 'flat' at $size"
            sleep 1
            xdotool keydown Right
            echo "   $1: the game walking fullscreen at $size ${*:2}: measuring $SECONDS_EACH s"
            measure "$1" "$WID"
            xdotool keyup Right
            end
        }
        # yardstick NAME TITLE PROGRAM: a fullscreen yardstick, measured with its frames.
        yardstick() {
            plain "$1" "${@:3}" --fullscreen
            WID=$(timeout 10 xdotool search --sync --name "$2" | head -n 1)
            [ -n "$WID" ] || fail "$2's window was not found at $size"
            sleep 2
            echo "   $1: $2 fullscreen at $size: measuring $SECONDS_EACH s"
            measure "$1" "$WID"
            end
        }
        walk "walk_$w"
        walk "walkgl_$w" QUARRYTALE_RENDERER=gl
        yardstick "bare_$w" bare_sdl "$BARE"
        # (It reads the pictures from the repository, as the tests do.)
        WORK_SAVED=$WORK; WORK=$REPO
        yardstick "logical_$w" logical_sdl "$LOGICAL"
        WORK=$WORK_SAVED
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

python3 - "$TMP" "$RESULTS" "$SECONDS_EACH" <<'EOF'
import json, os, statistics, sys

tmp, results, seconds = sys.argv[1], sys.argv[2], sys.argv[3]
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
path = os.path.join(tmp, "bench.json")
if os.path.exists(path):
    data = json.load(open(path))
    for b in data["benchmarks"]:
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
        ratios.append(("CPU walking in the window, game / game through GL", f("game_walk_cpu_s") / f("gl_walk_cpu_s") if f("gl_walk_cpu_s") > 0 else None, 1.0))
    with_x = lambda who: f(f"{who}_cpu_s") + f(f"{who}_xvfb_cpu_s")
    for w, size in (("1920", "1920x1080"), ("3840", "3840x2160")):
        if f"walk_{w}_cpu_s" not in win:
            continue
        for who, label in ((f"walk_{w}", f"game walking fullscreen at {size}"),
                           (f"walkgl_{w}", f"game walking fullscreen at {size} through GL"),
                           (f"bare_{w}", f"bare_sdl fullscreen at {size}"),
                           (f"logical_{w}", f"logical_sdl fullscreen at {size}")):
            cpu, wall = f(f"{who}_cpu_s"), f(f"{who}_wall_s")
            driver = f(f"{who}_driver_cpu_s")
            rows.append((f"{label}: CPU", f"{cpu:.2f} s in {wall:.1f} s ({100 * cpu / wall:.1f}% of one core: own threads {cpu - driver:.2f} s, GL driver {driver:.2f} s; X server {f(f'{who}_xvfb_cpu_s'):.2f} s); {f(f'{who}_fps'):.1f} frames a second"))
        ratios.append((f"CPU walking fullscreen at {size}, game / bare, X server's CPU added to each",
                       with_x(f"walk_{w}") / with_x(f"bare_{w}") if with_x(f"bare_{w}") > 0 else None, 1.0))
        ratios.append((f"CPU walking fullscreen at {size}, game / bare (the programs alone)",
                       f(f"walk_{w}_cpu_s") / f(f"bare_{w}_cpu_s") if f(f"bare_{w}_cpu_s") > 0 else None, 1.0))
        # Per frame shown: through GL either may fall behind the pace, and fewer frames cost less.
        per_frame = lambda who: f(f"{who}_cpu_s") / max(f(f"{who}_fps"), 0.1)
        ratios.append((f"CPU a frame walking fullscreen at {size} through GL, game / logical_sdl",
                       per_frame(f"walkgl_{w}") / per_frame(f"logical_{w}") if f(f"logical_{w}_cpu_s") > 0 else None, 1.2))
        ratios.append((f"frames a second walking fullscreen at {size}, game", f(f"walk_{w}_fps"), 59, ">="))
    ratios.append(("peak memory, game / bare", f("game_hwm_kb") / f("bare_hwm_kb"), 1.2))
    ratios.append(("start-up, game / bare",
                   statistics.median(map(float, win["game_first_ms"])) / statistics.median(map(float, win["bare_first_ms"])), 1.5))

print()
print(f"machine: {machine['nproc']} cores, {machine['cpu']}; {machine['kernel']}; {machine['compiler']}")
print()
width = max([len(w) for w, _ in rows] + [1])
for what, figure in rows:
    print(f"  {what:<{width}}  {figure}")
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
