#!/usr/bin/env bash
# The bench host's long runs: the example aircraft's scenario repeated for HOURS (default 1) of
# host time, run without outputs and with --out, each under /usr/bin/time -v: wall time against the
# scenario's length and peak resident memory. Usage: bench/long_run_bench.sh [HOURS] [BUILD]
# (BUILD: a configured preset's build folder, default build/native). The --out run writes the
# mix (about 1.3 GB an hour) into a temporary folder, removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:-1}
build=${2:-build/native}
bench=$build/tools/gaugebench/gaugebench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench/long_scenario.sh $((hours * 180)) "$build/examples/sim" "$work/long.scenario"
seconds=$((hours * 3600))
for mode in plain out; do
  args=()
  [ "$mode" = out ] && args=(--out "$work/out")
  /usr/bin/time -v "$bench" run "$work/long.scenario" "${args[@]}" >"$work/run.txt" 2>"$work/time.txt" || true
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  wallSeconds=$(awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; print s }' <<<"$wall")
  printf '%s h, %-5s: %s s of wall time (1/%.0f of the scenario), peak %s kB; %s\n' "$hours" "$mode" "$wallSeconds" \
    "$(awk -v s="$seconds" -v w="$wallSeconds" 'BEGIN { print s / w }')" "$peak" "$(grep '^summary:' "$work/run.txt" | cut -c1-60)"
  grep '^gaugebench:' "$work/time.txt" || true
  rm -rf "$work/out"
done
