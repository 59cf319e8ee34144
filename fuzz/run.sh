#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers and runs them, one after the other.
#   fuzz/run.sh SECONDS [JOBS] [FUZZER...]
# SECONDS: how long to fuzz each; JOBS: parallel fuzzing processes (libFuzzer's fork mode), 1 by
# default; FUZZER: world (the world files' reader) and settings (the settings file read, changed,
# written and read back), both by default. Needs clang-14 and libclang-rt-14-dev
# (scripts/setup.sh --test installs them).
# The build is the CMake preset "fuzz", in $QUARRYTALE_FUZZ_BUILD (build-fuzz by default). What a
# fuzzer learns is kept in that folder's fuzz-corpus/ (world) or settings-fuzz-corpus/ and carried
# into the next run; fuzz/corpus/ and fuzz/settings_corpus/ hold the seeds and are only read.
# Anything found is written to fuzz-findings/ there, and the script then exits non-zero.
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS [JOBS] [FUZZER...]}
jobs=${2:-1}
shift $(($# >= 2 ? 2 : 1))
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(world settings)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
build=${QUARRYTALE_FUZZ_BUILD:-$repo/build-fuzz}

mkdir -p "$build"
(cd "$repo" && cmake --preset fuzz -B "$build") >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
targets=()
for f in "${fuzzers[@]}"; do targets+=("${f}_fuzzer"); done
cmake --build "$build" --target "${targets[@]}" -j "${QUARRYTALE_JOBS:-$(nproc)}" >/dev/null

findings=$build/fuzz-findings
mkdir -p "$findings"
failed=0
for f in "${fuzzers[@]}"; do
  case "$f" in
  world) corpus=$build/fuzz-corpus seeds=$here/corpus dict=$here/world.dict what="world files" ;;
  settings) corpus=$build/settings-fuzz-corpus seeds=$here/settings_corpus dict=$here/settings.dict
    what="the settings file" ;;
  *) echo "fuzz/run.sh: no fuzzer '$f' (world, settings)" >&2; exit 2 ;;
  esac
  mkdir -p "$corpus"
  log=$build/fuzz-$f.log
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -dict="$dict" -artifact_prefix="$findings/$f-")
  [ "$jobs" -gt 1 ] && args+=(-fork="$jobs")

  echo "fuzzing $what for $seconds s with $jobs job(s); log: $log"
  rc=0
  "$build/fuzz/${f}_fuzzer" "${args[@]}" "$corpus" "$seeds" >"$log" 2>&1 || rc=$?

  # The last progress line carries the totals: executions, coverage (cov) and features (ft); the
  # corpus, as the run left it, in files.
  grep -E '^#[0-9]+' "$log" | tail -n 1 || true
  grep -E '^stat::number_of_executed_units' "$log" || true
  echo "corpus of $f: $(find "$corpus" -type f | wc -l) files"
  shopt -s nullglob
  found=("$findings/$f-"crash-* "$findings/$f-"leak-* "$findings/$f-"timeout-* "$findings/$f-"oom-* "$findings/$f-"slow-unit-*)
  if [ "$rc" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
    echo "FAIL: the $f fuzzer stopped with status $rc; findings: ${found[*]:-none}"
    grep -E 'ERROR|SUMMARY|check broken|==[0-9]+==' "$log" | head -n 20 || true
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "fuzzing passed: no finding"
