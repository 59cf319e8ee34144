#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds with warnings as errors and runs every test: the logic tests
# without SDL (the null back end), the logic and drawing tests, the real-window tests under Xvfb, the whole suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer, short fuzzing runs of the world and settings files, and the Debian
# package: built once, checked by Debian's tools, unpacked and run, installed and removed.
#
# What does not wait on another runs beside it, sized by the cores (QUARRYTALE_JOBS, nproc by
# default): the three builds, then the sanitizer tests, the package and the fuzzing, and the
# normal build's tests. Each stage's output goes to build-logs/STAGE.log; a stage that fails
# shows its log and fails the script. Each stage's seconds are printed as it ends and in a table
# at the end, with the tests that were skipped and why.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
source scripts/preset_folder.sh
jobs=${QUARRYTALE_JOBS:-$(nproc)}
[ "$jobs" -ge 1 ] || jobs=1
# The two builds that run side by side share the cores.
half=$(((jobs + 1) / 2))
# The tests mostly wait on the clock (the game's frames, the autosave's period, X), so more of
# them run at a time than there are cores; at most 8 in one ctest.
test_jobs=$((2 * jobs < 8 ? 2 * jobs : 8))
asan_jobs=$((jobs < 8 ? jobs : 8))
[ "$asan_jobs" -ge 2 ] || asan_jobs=2
asan_window_jobs=$((asan_jobs / 2 > 2 ? asan_jobs / 2 : 2))
# The compiles of the build folders (and of other clones) are shared through ccache: paths
# under the source folder are made relative, and the build folder is left out of the hash.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
logs=$PWD/build-logs
rm -rf "$logs"
mkdir -p "$logs"
t0=$(date +%s)
declare -A stage_seconds=()
stage_order=()

# stage NAME COMMAND...: runs COMMAND with its output in build-logs/NAME.log and its seconds
# recorded; on a failure shows the log's end and fails.
stage() {
    local name=$1 start rc=0
    shift
    start=$(date +%s)
    echo "== $name: started at +$((start - t0)) s"
    # (In a subshell: a stage's cd is its own.)
    ("$@") >"$logs/$name.log" 2>&1 || rc=$?
    echo "$(($(date +%s) - start))" >"$logs/$name.seconds"
    if [ "$rc" != 0 ]; then
        echo "== $name: FAILED (status $rc) after $(cat "$logs/$name.seconds") s; the end of build-logs/$name.log:"
        tail -n 80 "$logs/$name.log" | sed "s/^/  [$name] /"
        return "$rc"
    fi
    echo "== $name: passed in $(cat "$logs/$name.seconds") s"
}

# in_background NAME COMMAND...: stage NAME runs beside what follows; wait_all waits for all.
bg_pids=()
bg_names=()
in_background() {
    stage "$@" &
    bg_pids+=($!)
    bg_names+=("$1")
    stage_order+=("$1")
}
wait_all() {
    local i failed=()
    for i in "${!bg_pids[@]}"; do
        wait "${bg_pids[$i]}" || failed+=("${bg_names[$i]}")
    done
    bg_pids=()
    bg_names=()
    if [ ${#failed[@]} -gt 0 ]; then
        echo "== failed: ${failed[*]}"
        summary
        exit 1
    fi
}
in_front() {
    stage_order+=("$1")
    stage "$@" || {
        summary
        exit 1
    }
}

# summary: each stage's seconds, the whole time, and the tests that were skipped with why.
summary() {
    local name
    echo "== stages (seconds; those on one line of the script's run side by side)"
    for name in "${stage_order[@]}"; do
        printf '  %-22s %5s\n' "$name" "$(cat "$logs/$name.seconds" 2>/dev/null || echo '-')"
    done
    printf '  %-22s %5s\n' "whole" "$(($(date +%s) - t0))"
    python3 scripts/skipped_tests.py "$logs"/*.xml || true
}

in_front formatting bash -c "git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror"

# The build folders are CMakePresets.json's: build-rules ("rules"), build-test ("test") and
# build-asan ("asan"). The rules alone (no SDL) are built after the normal build, so that their
# compiles, the same as the normal build's, come from ccache.
preset_folder_ready build-rules build-test build-asan build-fuzz
configure() {
    local p
    for p in rules test asan; do cmake --preset "$p" >/dev/null || return 1; done
}
in_front configure configure
build_test_then_rules() {
    cmake --build --preset test -j"$half" && echo "== the rules without SDL" &&
        cmake --build --preset rules -j"$half" && ccache -s
}
in_background build-test+rules build_test_then_rules
in_background build-asan cmake --build --preset asan -j"$half"
wait_all

# The rules build's test programs are the normal build's logic tests (the same sources, on the
# null back end, which the normal build runs too, and the sanitizer build below): it is built,
# tests and all, to prove that nothing of SDL is needed; running them a third time adds nothing.
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
asan_tests() {
    # The reader-limit tests (label slow) move files of 256 MiB through the code the quick tests
    # cover at small sizes; under the sanitizers they would take minutes, so the normal build
    # runs them.
    cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest -j"$asan_jobs" \
        --output-on-failure --output-junit "$logs/asan-logic.xml" -E '^(window|kill|package)\.' -LE slow
}
# The real game under Xvfb too, with leak detection off: at exit the X and GL libraries keep
# allocations of their own that LeakSanitizer would report as the game's. The game under the
# sanitizers draws several times slower, so these run once the normal build's window and kill
# tests are done, fewer at a time, to stay within what they wait for.
asan_window_tests() {
    cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest -j"$asan_window_jobs" \
        --output-on-failure --output-junit "$logs/asan-window.xml" -L window
}
# The Debian package (build-package), then its tests in the normal build; short fuzzing runs
# of the world file reader and the settings file (build-fuzz) beside them.
package_and_its_tests() {
    bash scripts/package.sh &&
        (cd build-test && ctest -j"$asan_jobs" --output-on-failure --output-junit "$logs/package.xml" -L package)
}
# Every other test of the normal build: logic and drawing, the slow ones, the window tests and
# the kill tests.
normal_tests() {
    cd build-test && ctest -j"$test_jobs" --output-on-failure --output-junit "$logs/test.xml" \
        -LE package -E '^slow[.]FrameClock[.]'

}
# The frame clock's pacing is measured against the real clock: alone, before the rest loads
# the machine.
in_front frame-clock bash -c 'cd build-test && ctest --output-on-failure --output-junit "$0/frame-clock.xml" -R "^slow[.]FrameClock[.]"' "$logs"
tests_then_asan_window() {
    stage tests normal_tests && stage asan-window asan_window_tests
}
in_background asan-logic asan_tests
in_background package package_and_its_tests
in_background fuzz bash fuzz/run.sh "${FUZZ_SECONDS:-60}"
tests_then_asan_window &
bg_pids+=($!)
bg_names+=("tests, then asan-window")
stage_order+=(tests asan-window)
wait_all
summary
