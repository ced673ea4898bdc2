#!/usr/bin/env bash
# One run of a fuzz target:
#   run_fuzzer.sh EXECUTABLE SEED_CORPUS WORK_DIR SECONDS [libFuzzer options...]
# The seed corpus (with its regression inputs) is read and never written: the inputs the run finds
# go to WORK_DIR/corpus, a crash, hang or sanitizer report to WORK_DIR/crashes/. The words of a
# target's dictionary (NAME.dict beside the corpus folder) steer the mutations when present.
# Fails, printing the target's output, when the target does.
set -uo pipefail
exe=$1 seed=$2 work=$3 seconds=$4
shift 4
name=$(basename "$seed")
dict=$(dirname "$seed")/../$name.dict
mkdir -p "$work/corpus" "$work/crashes"
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
  -artifact_prefix="$work/crashes/")
[ -f "$dict" ] && args+=(-dict="$dict")
log=$work/last-run.log
"$exe" "${args[@]}" "$@" "$work/corpus" "$seed" >"$log" 2>&1
status=$?
if [ $status -ne 0 ]; then
  cat "$log"
  echo "fuzz $name: FAILED (status $status); the input is in $work/crashes/" >&2
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
echo "fuzz $name: ok, ${runs:-?} inputs in ${seconds} s, ${cov:-cov: ?}, corpus $(ls "$work/corpus" | wc -l) found + $(ls "$seed" | wc -l) seed"
