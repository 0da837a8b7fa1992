#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz tree for a set time, each from its seed corpus, and
# prints its executions per second. A crash stops with the input written beside the target's
# seeds ("crash-…"): fix the fault and keep the input there, so the unit test replays it.
# Usage: scripts/fuzz.sh [FUZZ_TREE] [SECONDS_PER_TARGET]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-$root/build-fuzz}
seconds=${2:-60}
work=$tree/fuzz-work
mkdir -p "$work"
status=0
printf '%-30s %8s %12s %10s  %s\n' target seconds runs "exec/s" result
for manifest in "$tree"/fuzz/*.corpus; do
  name=$(basename "$manifest" .corpus)
  bin=$tree/fuzz/$name
  [ -x "$bin" ] || continue
  seeds=$(head -n1 "$manifest")
  mkdir -p "$work/$name"
  # New inputs go to the work corpus; the seeds stay as they are in the repository.
  "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$seeds/" "$work/$name" "$seeds" >"$work/$name.log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -n1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name.log" | tail -n1)
  result=ok
  if [ $rc -ne 0 ]; then
    result="FOUND: $(ls -t "$seeds"/crash-* "$seeds"/timeout-* "$seeds"/oom-* 2>/dev/null | head -n1) (log $work/$name.log)"
    status=1
  fi
  printf '%-30s %8s %12s %10s  %s\n' "$name" "$seconds" "${runs:-?}" "${rate:-?}" "$result"
done
exit $status
