#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the world file fuzzer and runs it.
#   fuzz/run.sh SECONDS [JOBS]
# SECONDS: how long to fuzz; JOBS: parallel fuzzing processes (libFuzzer's fork mode), 1 by
# default. Needs clang-14 and libclang-rt-14-dev (scripts/setup.sh --test installs them).
# The build is the CMake preset "fuzz", in $QUARRYTALE_FUZZ_BUILD (build-fuzz by default). What the fuzzer learns is
# kept in that folder's fuzz-corpus/ and carried into the next run; fuzz/corpus/ holds the
# seeds and is only read. Anything found is written to fuzz-findings/ there, and the script
# then exits non-zero.
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS [JOBS]}
jobs=${2:-1}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
build=${QUARRYTALE_FUZZ_BUILD:-$repo/build-fuzz}

mkdir -p "$build"
(cd "$repo" && cmake --preset fuzz -B "$build") >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target world_fuzzer -j "$(nproc)" >/dev/null

corpus=$build/fuzz-corpus
findings=$build/fuzz-findings
mkdir -p "$corpus" "$findings"
log=$build/fuzz.log

args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
      -dict="$here/world.dict" -artifact_prefix="$findings/")
[ "$jobs" -gt 1 ] && args+=(-fork="$jobs")

echo "fuzzing world files for $seconds s with $jobs job(s); log: $log"
rc=0
"$build/fuzz/world_fuzzer" "${args[@]}" "$corpus" "$here/corpus" >"$log" 2>&1 || rc=$?

# The last progress line carries the totals: executions, coverage (cov) and features (ft).
grep -E '^#[0-9]+' "$log" | tail -n 1 || true
grep -E '^stat::number_of_executed_units' "$log" || true
shopt -s nullglob
found=("$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* "$findings"/oom-* "$findings"/slow-unit-*)
if [ "$rc" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
  echo "FAIL: the fuzzer stopped with status $rc; findings: ${found[*]:-none}"
  grep -E 'ERROR|SUMMARY|world check broken|==[0-9]+==' "$log" | head -n 20 || true
  exit 1
fi
echo "fuzzing passed: no finding"
