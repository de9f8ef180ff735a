#!/usr/bin/env bash
# Builds every preset and runs every test: native and sanitize suites, the win32 module checks.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh

for preset in native sanitize win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- --no-print-directory -s
done

ctest --preset native
ctest --preset sanitize

scripts/run-fuzz.sh
scripts/check-win32-module.sh build/win32/src/kzo_fsx_xml_sound.gau
cmake --build --preset win32 --target release -- --no-print-directory -s
echo "All tests passed."
