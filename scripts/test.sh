#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds with warnings as errors and runs every test: the logic tests
# without SDL (the null back end), the logic and drawing tests, the real-window tests under Xvfb, the whole suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer, a short fuzzing run of the world file reader, and the Debian
# package: built once, checked by Debian's tools, unpacked and run, installed and removed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
jobs=$(nproc)

echo "== formatting (.clang-format)"
# Every C and C++ file of the tree, as git tracks it, must be as clang-format writes it.
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror

echo "== the logic tests without SDL (the null back end)"
# The rules and their tests alone, on the recording canvas: nothing of SDL may be needed.
# The build folders are CMakePresets.json's: build-rules ("rules"), build-test ("test") and
# build-asan ("asan").
cmake --preset rules >/dev/null
cmake --build --preset rules -j"$jobs"
(cd build-rules && ctest -j"$jobs" --output-on-failure -LE slow)

cmake --preset test >/dev/null
cmake --build --preset test -j"$jobs"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
echo "== the Debian package"
bash scripts/package.sh

echo "== fuzzing the world file reader"
bash fuzz/run.sh "${FUZZ_SECONDS:-60}"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The reader-limit tests (label slow) move files of 256 MiB through the code the quick tests
# cover at small sizes; under the sanitizers they would take minutes, so the normal build runs
# them alone.
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  ctest -j"$jobs" --output-on-failure -E '^(window|kill|package)\.' -LE slow)
# The real game under Xvfb too, with leak detection off: at exit the X and GL libraries keep
# allocations of their own that LeakSanitizer would report as the game's.
(cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  ctest --output-on-failure -L window)
unset UBSAN_OPTIONS

echo "== all tests"
(cd build-test && ctest -j"$jobs" --output-on-failure)
