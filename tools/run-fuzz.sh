#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (in build/fuzz-clang) and runs each one for SECONDS seconds (default 60), all at the same time,
# starting from its seed corpus and the regression inputs in fuzz/regressions/TARGET. Reports the
# executions and findings of every target; exits non-zero when any target found something. The
# build runs JOBS jobs at once (default: one per core), as the Makefile's other builds do.
#
#   [JOBS=N] tools/run-fuzz.sh [SECONDS]
#
# Inputs the fuzzers find interesting are kept in build/fuzz-clang/corpus/TARGET for the next
# run; findings (crashes, leaks, timeouts, memory blow-ups) land in build/fuzz-clang/findings/
# TARGET, and each target's log in build/fuzz-clang/logs/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
jobs="${JOBS:-$(nproc)}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ] ||
   ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -eq 0 ]; then
  echo "usage: [JOBS=N] $0 [SECONDS]" >&2
  exit 2
fi

build=build/fuzz-clang
mkdir -p "$build"
# Quiet unless something goes wrong.
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEK_FUZZ=ON -DVEK_BUILD_TESTS=OFF &&
       cmake --build "$build" --target fuzz_all -j "$jobs"; } >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  echo "Building the fuzz targets failed." >&2
  exit 2
fi

rm -rf "$build/seeds"
"$build/bin/fuzz_seeds" "$build/seeds"
mkdir -p "$build/logs"
start="$build/logs/.started"
touch "$start"

# A leak or an uncaught error is a finding like a crash; an allocation out of proportion to a
# short input is one too, and so is an input that takes seconds.
# A smaller quarantine, handed back to the system, keeps the memory of long runs in bounds.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=64:allocator_release_to_os_interval_ms=1000"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

pids=()
targets=()
while read -r target max_len; do
  [ -n "$target" ] || continue
  targets+=("$target")
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  inputs=("$corpus" "$build/seeds/$target")
  [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
  "$build/bin/fuzz_$target" "${inputs[@]}" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done <"$build/fuzz_targets.txt"

status=0
printf '%-18s %14s %10s  %s\n' target executions findings result
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  log="$build/logs/$target.log"
  code=0
  wait "${pids[$i]}" || code=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$runs" ] || runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
  found=$(find "$build/findings/$target" -type f -newer "$start" | wc -l)
  result=clean
  if [ "$code" -ne 0 ] || [ "$found" -gt 0 ]; then
    result="FOUND (exit $code, see $log)"
    status=1
  fi
  printf '%-18s %14s %10s  %s\n' "$target" "${runs:-?}" "$found" "$result"
done

if [ "$status" -ne 0 ]; then
  echo "Findings are in $build/findings; each one becomes a fixed bug and an input in fuzz/regressions."
fi
exit "$status"
