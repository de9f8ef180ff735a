#!/usr/bin/env bash
# Timing of the Windows module under Wine (bench/wine/update_timing.cpp): the configuration load
# of 1000 slots against one pass over the same file, and updates with 16, 64 and 256 looping
# sounds whose volume and pan change every update, Wine's DirectSound playing into the paced
# capture (real time). Prints one table; not part of the test command. Extra argument: the
# number of timed updates per case (default 100, 5.5 s each). KZO_WINE_ARCH=win64: the 64-bit
# module, in the 64-bit prefix.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
preset=win32
[ "${KZO_WINE_ARCH:-win32}" = win64 ] && preset=win64
source scripts/wine-env.sh
mkdir -p "$KZO_WINE_ROOT/tmp"
export TMPDIR=$KZO_WINE_ROOT/tmp
cmake --preset $preset >/dev/null
cmake --build --preset $preset --target update_timing kzo_fsx_xml_sound -- --no-print-directory -s

kzo_wine_prepare
kzo_wine_start_server
trap kzo_wine_stop EXIT
work=$KZO_WINE_ROOT/timing
mkdir -p "$work"
KZO_WINE_CAPTURE=$(kzo_wine_paced "$work/capture.raw") \
  kzo_wine_run 300 build/$preset/tests/wine/update_timing.exe "$(kzo_wine_path "$work")" \
    "$(kzo_wine_path build/$preset/src/kzo_fsx_xml_sound.gau)" "${1:-100}" >"$work/table.txt" || rc=$?
# Through a file: the prefix's services, started by the first run, would hold a pipe open.
tr -d '\r' <"$work/table.txt"
exit "${rc:-0}"
