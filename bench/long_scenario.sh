#!/usr/bin/env bash
# Writes the example aircraft's scenario repeated ROUNDS times (20 s each, the controls set back
# between rounds) to OUT, with SIM_ROOT as its simulator folder: the long runs of the bench host's
# memory and speed figures. Usage: bench/long_scenario.sh ROUNDS SIM_ROOT OUT
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=$1
root=$(cd "$2" && pwd)
awk -v root="$root" -v rounds="$rounds" '
  /^[[:space:]]*#/ || /^[[:space:]]*$/ { next }
  /^at / { if ($3 != "end") lines[n++] = $0; next }
  /^sim-root/ { print "sim-root " root; next }
  { print }
  END {
    for (k = 0; k < rounds; ++k) {
      for (i = 0; i < n; ++i) {
        split(lines[i], w, " ")
        rest = substr(lines[i], index(lines[i], w[2]) + length(w[2]))
        printf "at %.3f%s\n", w[2] + 20 * k, rest
      }
      printf "at %.3f sim \"GEAR HANDLE POSITION\" 0 bool\n", 20 * k + 19.6
      printf "at %.3f sim \"LIGHT LANDING\" 0 bool\n", 20 * k + 19.6
    }
    printf "at %d end\n", 20 * rounds
  }' examples/example.scenario >"$3"
