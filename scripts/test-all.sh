#!/usr/bin/env bash
# Builds every preset and runs every test: the native and sanitize suites, the fuzz targets (about
# 90 s), the win32 module checks and the Wine suite, 32-bit and 64-bit.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh

# The module's libraries link one way (no upward link, no cycle).
scripts/check-layers.sh

for preset in native sanitize win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- --no-print-directory -s
done

ctest --preset native
ctest --preset sanitize

scripts/run-fuzz.sh
scripts/check-win32-module.sh build/win32/src/kzo_fsx_xml_sound.gau
cmake --build --preset win32 --target release -- --no-print-directory -s >/dev/null
# The win32 module on Wine's own Win32: start-up per host version, the simulator link, the sound
# Wine's DirectSound played, the scenarios on both builds, and the POSIX readers against Wine's.
scripts/test-wine.sh
# The 64-bit module on Wine64: host checks for host versions 4.x to 6.x, the device contract and
# the captured sound scenario.
scripts/test-wine64.sh

echo "All tests passed."
