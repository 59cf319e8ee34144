#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers and runs them, one after the other.
#   fuzz/run.sh SECONDS [JOBS] [FUZZER...]
# SECONDS: how long to fuzz each; JOBS: parallel fuzzing processes (libFuzzer's fork mode), 1 by
# default; FUZZER: world (the world files' reader), settings (the settings file read, changed,
# written and read back), ...: by default every fuzzer of the target `fuzzers` (each
# qt_add_fuzzer of fuzz/CMakeLists.txt). Needs clang-14 and libclang-rt-14-dev
# (scripts/setup.sh --test installs them).
# The build is the CMake preset "fuzz", in $QUARRYTALE_FUZZ_BUILD (build-fuzz by default). The
# fuzzer NAME is given the dictionary fuzz/NAME.dict and the seeds of fuzz/NAME_corpus/ (the
# world fuzzer's are in fuzz/corpus/), where they exist; the seeds are only read. What a fuzzer
# learns is kept in that build folder's fuzz-corpus/ (world) or NAME-fuzz-corpus/ and carried
# into the next run. Anything found is written to fuzz-findings/NAME-... there, and the script
# then exits non-zero (after the other fuzzers have run).
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS [JOBS] [FUZZER...]}
jobs=${2:-1}
shift $(($# >= 2 ? 2 : 1))
fuzzers=("$@")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
build=${QUARRYTALE_FUZZ_BUILD:-$repo/build-fuzz}

mkdir -p "$build"
(cd "$repo" && cmake --preset fuzz -B "$build") >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
targets=(fuzzers)
if [ ${#fuzzers[@]} -gt 0 ]; then
  targets=()
  for f in "${fuzzers[@]}"; do targets+=("${f}_fuzzer"); done
fi
cmake --build "$build" --target "${targets[@]}" -j "${QUARRYTALE_JOBS:-$(nproc)}" >"$build/build.log" 2>&1 ||
  { tail -n 40 "$build/build.log"; exit 1; }
if [ ${#fuzzers[@]} -eq 0 ]; then
  shopt -s nullglob
  for f in "$build"/fuzz/*_fuzzer; do fuzzers+=("$(basename "$f" _fuzzer)"); done
  shopt -u nullglob
  [ ${#fuzzers[@]} -gt 0 ] || { echo "FAIL: the build made no fuzzer in $build/fuzz"; exit 1; }
fi

findings=$build/fuzz-findings
mkdir -p "$findings"
failed=0
for f in "${fuzzers[@]}"; do
  [ -x "$build/fuzz/${f}_fuzzer" ] || { echo "fuzz/run.sh: no fuzzer '$f'" >&2; exit 2; }
  if [ "$f" = world ]; then
    corpus=$build/fuzz-corpus seeds=$here/corpus
  else
    corpus=$build/$f-fuzz-corpus seeds=$here/${f}_corpus
  fi
  mkdir -p "$corpus"
  log=$build/fuzz-$f.log
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$findings/$f-")
  [ -f "$here/$f.dict" ] && args+=(-dict="$here/$f.dict")
  [ "$jobs" -gt 1 ] && args+=(-fork="$jobs")
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")

  echo "fuzzing with $f for $seconds s with $jobs job(s); log: $log"
  rc=0
  "$build/fuzz/${f}_fuzzer" "${args[@]}" "${dirs[@]}" >"$log" 2>&1 || rc=$?

  # The last progress line carries the totals: executions, coverage (cov) and features (ft); the
  # corpus, as the run left it, in files.
  grep -E '^#[0-9]+' "$log" | tail -n 1 || true
  grep -E '^stat::number_of_executed_units' "$log" || true
  echo "corpus of $f: $(find "$corpus" -type f | wc -l) files"
  shopt -s nullglob
  found=("$findings/$f-"crash-* "$findings/$f-"leak-* "$findings/$f-"timeout-* "$findings/$f-"oom-* "$findings/$f-"slow-unit-*)
  shopt -u nullglob
  if [ "$rc" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
    echo "FAIL: the $f fuzzer stopped with status $rc; findings: ${found[*]:-none}"
    grep -E 'ERROR|SUMMARY|check broken|==[0-9]+==' "$log" | head -n 20 || true
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "fuzzing passed: no finding (${fuzzers[*]})"
