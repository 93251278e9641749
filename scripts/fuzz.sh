#!/bin/sh
# Runs every fuzz target of a fuzz build for SECONDS seconds each, all at the same time, on a copy
# of its committed seed corpus. Crashing inputs are left in BUILD_DIR/fuzz-work/.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -eu
build=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$build/fuzz-work
targets="loader_fuzz script_fuzz import_fuzz package_fuzz"
LSAN_OPTIONS="suppressions=$source_dir/fuzz/lsan.supp:print_suppressions=0"
export LSAN_OPTIONS
mkdir -p "$work"
pids=""
for target in $targets; do
  rm -rf "${work:?}/$target"
  mkdir -p "$work/$target"
  cp "$source_dir/fuzz/corpus/$target/"* "$work/$target/"
  "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$target-" -print_final_stats=1 \
    "$work/$target" >"$work/$target.log" 2>&1 &
  pids="$pids $!"
done
status=0
for pid in $pids; do
  wait "$pid" || status=1
done
for target in $targets; do
  echo "$target: $(grep -E '^stat::number_of_executed_units' "$work/$target.log" | tr -d '\n')" \
    "corpus $(find "$work/$target" -type f | wc -l) files"
  if grep -qE 'ERROR|==[0-9]+==|deadly signal|runtime error' "$work/$target.log"; then
    tail -n 40 "$work/$target.log"
    status=1
  fi
done
exit $status
