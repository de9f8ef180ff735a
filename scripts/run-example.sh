#!/usr/bin/env bash
# The main job: builds the native module and the bench host, then runs the example aircraft.
set -euo pipefail
cd "$(dirname "$0")/.."

KZO_WITH_WINE=0 scripts/setup-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -- --no-print-directory -s

out=out/example
mkdir -p "$out"
bench=build/native/tools/gaugebench/gaugebench
"$bench" run --gauge build/native/src/kzo_fsx_xml_sound.gau "$@"
