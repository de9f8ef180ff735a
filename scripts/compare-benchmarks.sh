#!/usr/bin/env bash
# Compares two builds of the benchmarks: runs A's and B's kzo_benchmarks in turn, process by
# process (A B A B ..., --processes N pairs, default 5), and prints for every row B's ratio against
# A's, pair by pair: median and range, and whether B stays within 1.05x of A.
#   scripts/compare-benchmarks.sh BUILD_A BUILD_B [--processes N] [benchmark arguments]
# BUILD_A and BUILD_B are bench build folders (build/bench of two trees) or the programs
# themselves; both must be built with the rows files (--kzo_rows_out). Without a
# --benchmark_filter, the steady updates and the configuration load with their references are
# run. KZO_BENCH_MIN_TIME and KZO_BENCH_CPU as for scripts/run-benchmarks.sh.
set -euo pipefail

usage="usage: scripts/compare-benchmarks.sh BUILD_A BUILD_B [--processes N] [benchmark arguments]"
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
program() {
  local p=$1
  [ -d "$p" ] && p=$p/bench/kzo_benchmarks
  if [ ! -x "$p" ]; then
    echo "compare-benchmarks.sh: no benchmark program at $p: give a bench build folder (build/bench) or the program" >&2
    exit 2
  fi
  echo "$p"
}
a=$(program "$1")
b=$(program "$2")
shift 2
processes=5
args=()
filtered=0
while [ $# -gt 0 ]; do
  case "$1" in
    --processes) processes=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
    --processes=*) processes=${1#*=}; shift ;;
    --benchmark_filter=*) filtered=1; args+=("$1"); shift ;;
    *) args+=("$1"); shift ;;
  esac
done
if ! [[ "$processes" =~ ^[1-9][0-9]*$ ]]; then
  echo "compare-benchmarks.sh: --processes wants a whole number from 1, like --processes 5" >&2
  exit 2
fi
[ $filtered = 1 ] || args+=("--benchmark_filter=Update/|ConfigurationLoad/slots|OnePassParse/slots|HostCallsOfLoad|ProfileReadsOfLoad")
pin=()
[ -n "${KZO_BENCH_CPU:-}" ] && pin=(taskset -c "$KZO_BENCH_CPU")

runs=$(mktemp -d "${TMPDIR:-/tmp}/kzo-compare-XXXXXX")
trap 'rm -rf "$runs"' EXIT
rows=()
for ((i = 1; i <= processes; ++i)); do
  for side in a b; do
    p=$a
    [ $side = b ] && p=$b
    "${pin[@]}" "$p" --benchmark_min_time="${KZO_BENCH_MIN_TIME:-0.05}" \
      --kzo_rows_out="$runs/$side.$i.tsv" "${args[@]}" >"$runs/$side.$i.md"
    rows+=("$runs/$side.$i.tsv")
  done
  echo "pair $i of $processes done" >&2
done
echo "A: $a"
echo "B: $b"
"$b" --kzo_compare "${rows[@]}"
