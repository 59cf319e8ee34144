#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds with warnings as errors and runs every test: the logic tests
# without SDL (the null back end), the logic and drawing tests, the real-window tests under Xvfb,
# the game killed during exit saves, the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, a short fuzzing run of each fuzzer (the world and settings files),
# and the Debian package: built with dpkg-buildpackage, checked by Debian's tools, unpacked and
# run, installed and removed.
#
# What does not wait on another runs beside it, sized by the cores (QUARRYTALE_JOBS, nproc by
# default): the builds, then the sanitizer tests (the logic and drawing ones, and the real
# window's), the package, the fuzzing and the normal build's tests. The normal build is
# compiled exactly as debian/rules compiles the package (Debian's flags, and -Werror), so the
# package's build finds its compiles in ccache. Each stage's output goes to build-logs/STAGE.log;
# a stage that fails shows its log and fails the script. Each stage's seconds are printed as it
# ends and in a table at the end, with the tests that were skipped and why.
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
# The sanitizer's window tests: 2 at a time on 4 cores or fewer (after its logic tests, below);
# on more, as many as its logic tests, beside them.
asan_window_jobs=$((jobs > 4 ? asan_jobs : 2))
package_jobs=$((jobs < 6 ? jobs : 6))
# The window tests' waits (qt_wait_for) give the game its time on a machine at ease; the game
# runs slower under the sanitizers (3 times the limit there) and on a few cores shared by every
# stage (twice). A longer limit only delays a failure: no wait passes sooner or later than its
# condition holds.
normal_wait_factor=$((jobs > 4 ? 1 : 2))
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
#
# The normal and the rules builds take Debian's build flags as debian/rules' build of the package
# has them (debhelper hands CMake CXXFLAGS with CPPFLAGS after them, build type None), and -Werror
# through dpkg-buildflags' own DEB_CXXFLAGS_APPEND, which the package's build below inherits: the
# same compiles, so the package's build finds each in ccache rather than compiling the game a
# third time. The one flag that names a folder (-ffile-prefix-map=FOLDER=., each build's own
# source folder) is left out of both, through DEB_CXXFLAGS_STRIP.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_APPEND=-Werror
version=$(dpkg-parsechangelog -S Version)
package_source=$PWD/build-package/quarrytale-$version
deb_cxxflags="$(DEB_CXXFLAGS_STRIP="-ffile-prefix-map=$PWD=." dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
deb_ldflags=$(dpkg-buildflags --get LDFLAGS)
preset_folder_ready build-rules build-test build-asan build-fuzz
# The test programs compile up to 16 of their files as one (QUARRYTALE_TEST_BATCH, in
# tests/CMakeLists.txt): less than half the compiling of each file alone. The rules build's
# batches are the normal build's, found in ccache.
test_batch=16
configure() {
    local p
    for p in rules test; do
        cmake --preset "$p" -DCMAKE_BUILD_TYPE=None -DQUARRYTALE_WERROR=OFF \
            "-DCMAKE_CXX_FLAGS=$deb_cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$deb_ldflags" \
            "-DCMAKE_SHARED_LINKER_FLAGS=$deb_ldflags" "-DCMAKE_MODULE_LINKER_FLAGS=$deb_ldflags" \
            -DQUARRYTALE_TEST_BATCH=$test_batch >/dev/null || return 1
    done
    cmake --preset asan -DQUARRYTALE_TEST_BATCH=$test_batch >/dev/null
}
in_front configure configure
# (debhelper builds with LC_ALL=C.UTF-8, and ccache keeps the compiler's locale in its key.)
build_test_then_rules() {
    export LC_ALL=C.UTF-8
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
# sanitizers draws several times slower, so these run fewer at a time; they run beside the normal
# build's tests, whose kill tests (but one shard) need no X server.
asan_window_tests() {
    cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 QT_WAIT_FACTOR=3 ctest -j"$asan_window_jobs" \
        --output-on-failure --output-junit "$logs/asan-window.xml" -L window
}
# The Debian package (scripts/package.sh: dpkg-buildpackage in build-package/), then its tests in
# the normal build. nocheck: the logic tests the package's build would run are run here already.
# Its compiles are the normal build's, found in ccache (the line after the build says how many);
# its folder's -ffile-prefix-map is left out as the normal build's is.
package_and_its_tests() {
    local stats=$logs/package-ccache.stats
    rm -f "$stats"
    CCACHE_STATSLOG=$stats DEB_BUILD_OPTIONS=nocheck QUARRYTALE_JOBS=$package_jobs \
        DEB_CXXFLAGS_STRIP="-ffile-prefix-map=$package_source=." bash scripts/package.sh &&
        { CCACHE_STATSLOG=$stats ccache --show-log-stats 2>/dev/null |
            grep -E '^ *(Cacheable calls|Hits|Misses):' | sed 's/^ */package build, ccache: /' || true; } &&
        (cd build-test && ctest -j"$asan_jobs" --output-on-failure --output-junit "$logs/package.xml" -L package)
}
# Every other test of the normal build: logic and drawing, the slow ones, the window tests and
# the kill tests.
normal_tests() {
    cd build-test && QT_WAIT_FACTOR=$normal_wait_factor ctest -j"$test_jobs" --output-on-failure --output-junit "$logs/test.xml" \
        -LE package -E '^slow[.]FrameClock[.]'

}
# The frame clock's pacing is measured against the real clock: alone, before the rest loads
# the machine.
in_front frame-clock bash -c 'cd build-test && ctest --output-on-failure --output-junit "$0/frame-clock.xml" -R "^slow[.]FrameClock[.]"' "$logs"
# On a few cores the sanitizer's window tests start once its logic tests are done (still beside
# the normal tests): all at once, the game under the sanitizers and the normal window tests
# starve each other past the seconds their real-time waits allow.
if [ "$jobs" -le 4 ]; then
    asan_logic_then_window() {
        stage asan-logic asan_tests && stage asan-window asan_window_tests
    }
    asan_logic_then_window &
    bg_pids+=($!)
    bg_names+=("asan-logic, then asan-window")
    stage_order+=(asan-logic asan-window)
else
    in_background asan-logic asan_tests
    in_background asan-window asan_window_tests
fi
in_background package package_and_its_tests
in_background fuzz bash fuzz/run.sh "${FUZZ_SECONDS:-60}"
in_background tests normal_tests
wait_all
summary
