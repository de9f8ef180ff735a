#!/usr/bin/env bash
# The example aircraft's ten minutes with its XML gauge on the bench host (Release build): its
# 20-second scenario repeated thirty times (the controls set back between rounds), run with
# --timing, which says the wall time per update of the XML gauges and of the module's own update,
# both measured in the same run. Usage: bench/example_scenario_bench.sh [RUNS] (default 3; the
# median run by XML/module ratio is kept).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}

cmake --preset bench >/dev/null
cmake --build --preset bench --target gaugebench example_aircraft -- --no-print-directory -s

work=build/bench/example_scenario
mkdir -p "$work"
scenario=$work/example_10min.scenario
# The example's 20-second scenario, thirty rounds: ten minutes.
bench/long_scenario.sh 30 build/bench/examples/sim "$scenario"

results=()
for ((i = 0; i < runs; ++i)); do
  out=$(build/bench/tools/gaugebench/gaugebench run "$scenario" --timing)
  summary=$(grep '^summary:' <<<"$out")
  timing=$(grep '^timing:' <<<"$out")
  if [[ $summary != *" 0 failed;"* ]]; then
    echo "the ten-minute scenario failed: $summary" >&2
    grep '^FAILED' <<<"$out" | head -n 5 >&2
    exit 1
  fi
  ratio=$(sed -n 's/.*(\([0-9.]*\)x)$/\1/p' <<<"$timing")
  results+=("$ratio|$timing|$summary")
done
median=$(printf '%s\n' "${results[@]}" | sort -t'|' -k1,1n | sed -n "$(((runs + 1) / 2))p")
IFS='|' read -r ratio timing summary <<<"$median"
echo "Example aircraft, 10 minutes with its XML gauge (median of $runs runs by ratio):"
echo "  ${summary#summary: }"
echo "  ${timing#timing: }"
