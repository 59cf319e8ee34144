#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers (the target `fuzzers`: every qt_add_fuzzer of fuzz/CMakeLists.txt) and runs
# each in turn.
#   fuzz/run.sh SECONDS [JOBS]
# SECONDS: how long to fuzz with each; JOBS: parallel fuzzing processes (libFuzzer's fork mode),
# 1 by default. Needs clang-14 and libclang-rt-14-dev (scripts/setup.sh --test installs them).
# The build is the CMake preset "fuzz", in $QUARRYTALE_FUZZ_BUILD (build-fuzz by default). The
# fuzzer NAME_fuzzer is given the dictionary fuzz/NAME.dict and the seeds in fuzz/corpus_NAME/
# (the world fuzzer's are in fuzz/corpus/), where they exist; the seeds are only read. What it
# learns is kept in the build folder's fuzz-corpus/NAME/ and carried into the next run; anything
# found is written to fuzz-findings/NAME/ there, and the script then exits non-zero (after the
# other fuzzers have run).
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS [JOBS]}
jobs=${2:-1}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
build=${QUARRYTALE_FUZZ_BUILD:-$repo/build-fuzz}

mkdir -p "$build"
(cd "$repo" && cmake --preset fuzz -B "$build") >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target fuzzers -j "${QUARRYTALE_JOBS:-$(nproc)}" >"$build/build.log" 2>&1 ||
  { tail -n 40 "$build/build.log"; exit 1; }

shopt -s nullglob
fuzzers=("$build"/fuzz/*_fuzzer)
[ ${#fuzzers[@]} -gt 0 ] || { echo "FAIL: the build made no fuzzer in $build/fuzz"; exit 1; }
failed=()
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer" _fuzzer)
  seeds=$here/corpus_$name
  [ "$name" = world ] && seeds=$here/corpus
  corpus=$build/fuzz-corpus/$name
  findings=$build/fuzz-findings/$name
  log=$build/fuzz-$name.log
  mkdir -p "$corpus" "$findings"
  # (The world fuzzer's corpus was kept in fuzz-corpus/ itself before there were others.)
  [ "$name" = world ] && for f in "$build"/fuzz-corpus/*; do [ -f "$f" ] && mv "$f" "$corpus/"; done

  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$findings/")
  [ -f "$here/$name.dict" ] && args+=(-dict="$here/$name.dict")
  [ "$jobs" -gt 1 ] && args+=(-fork="$jobs")
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")

  echo "fuzzing with $name for $seconds s with $jobs job(s); log: $log"
  rc=0
  "$fuzzer" "${args[@]}" "${dirs[@]}" >"$log" 2>&1 || rc=$?

  # The last progress line carries the totals: executions, coverage (cov) and features (ft).
  grep -E '^#[0-9]+' "$log" | tail -n 1 || true
  grep -E '^stat::number_of_executed_units' "$log" || true
  found=("$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* "$findings"/oom-* "$findings"/slow-unit-*)
  if [ "$rc" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
    echo "FAIL: $name: the fuzzer stopped with status $rc; findings: ${found[*]:-none}"
    grep -E 'ERROR|SUMMARY|check broken|==[0-9]+==' "$log" | head -n 20 || true
    failed+=("$name")
  fi
done
[ ${#failed[@]} -eq 0 ] || exit 1
echo "fuzzing passed: no finding (${#fuzzers[@]} fuzzer(s))"
