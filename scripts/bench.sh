#!/usr/bin/env bash
# Runs every benchmark of the Release tree, each a few times, and prints medians.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for b in "$root"/build/bench/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
