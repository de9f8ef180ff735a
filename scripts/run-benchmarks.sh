#!/usr/bin/env bash
# Builds the bench preset (Release, Google Benchmark) and runs every benchmark in several processes
# one after the other (--processes N, default 5), then prints one table: for each row, each case
# against its reference measured in the same process, the median over the processes and the
# range. Each process's table, rows file and raw results go to build/bench/runs/ (the first
# one's raw results also to build/bench/results.json). Other arguments go to the benchmark program
# (--benchmark_filter=Update, --benchmark_repetitions=3, say); KZO_BENCH_MIN_TIME sets the seconds
# per case (the long cases keep their own longer minimum); KZO_BENCH_CPU pins the processes to
# that processor (taskset).
set -euo pipefail
cd "$(dirname "$0")/.."

processes=5
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --processes) processes=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
    --processes=*) processes=${1#*=}; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
if ! [[ "$processes" =~ ^[1-9][0-9]*$ ]]; then
  echo "run-benchmarks.sh: --processes wants a whole number from 1, like --processes 5" >&2
  exit 2
fi
pin=()
[ -n "${KZO_BENCH_CPU:-}" ] && pin=(taskset -c "$KZO_BENCH_CPU")

cmake --preset bench >/dev/null
cmake --build --preset bench --target kzo_benchmarks -- --no-print-directory -s

program=build/bench/bench/kzo_benchmarks
runs=build/bench/runs
rm -rf "$runs"
mkdir -p "$runs"
for ((i = 1; i <= processes; ++i)); do
  "${pin[@]}" "$program" \
    --benchmark_min_time="${KZO_BENCH_MIN_TIME:-0.05}" \
    --benchmark_out="$runs/results.$i.json" --benchmark_out_format=json \
    --kzo_rows_out="$runs/rows.$i.tsv" \
    "${args[@]}" >"$runs/table.$i.md"
  echo "process $i of $processes done" >&2
done
cp "$runs/results.1.json" build/bench/results.json
rows=()
for ((i = 1; i <= processes; ++i)); do rows+=("$runs/rows.$i.tsv"); done
"$program" --kzo_summary "${rows[@]}"
# The example aircraft's ten minutes with its XML gauge, against the module's own update.
bench/example_scenario_bench.sh
