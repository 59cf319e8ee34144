#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test: the logic and
# drawing tests, the real-window tests under Xvfb, the whole suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer, and a short fuzzing run of the world file reader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
jobs=$(nproc)

cmake -S . -B build-test -DQUARRYTALE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j"$jobs"
cmake -S . -B build-asan -DQUARRYTALE_WERROR=ON -DQUARRYTALE_SANITIZE=ON -DQUARRYTALE_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"

if [ -f fuzz/run.sh ]; then
  echo "== fuzzing the world file reader"
  bash fuzz/run.sh "${FUZZ_SECONDS:-60}"
fi

# The real-window and kill tests run the real game in the normal build only: under LeakSanitizer
# the X and GL libraries' own allocations at exit would be reported as the game's.
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest -j"$jobs" --output-on-failure -E '^(window|kill)\.')

echo "== all tests"
(cd build-test && ctest -j"$jobs" --output-on-failure)
