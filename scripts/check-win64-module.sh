#!/usr/bin/env bash
# Checks the win64 module file: an x64 DLL exporting exactly Linkage and ImportTable, bitmap 256, a
# version resource, no manifest (the SimConnect assembly is x86 only), and no DLL import beyond
# the system's.
set -euo pipefail
module=${1:?module file}
dump=$(x86_64-w64-mingw32-objdump -p "$module")

grep -q 'file format pei-x86-64' <<<"$dump" || { echo "not an x64 image: $module" >&2; exit 1; }
exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\[/{print $NF}' | grep -vx Table | sort | tr '\n' ' ')
[ "$exports" = "ImportTable Linkage " ] || { echo "unexpected exports: $exports" >&2; exit 1; }

rsrc=$(printf '%s\n' "$dump" | sed -n '/The .rsrc Resource Directory section/,/^$/p')
# type 2 (bitmap) with id 0x100, type 0x10 (version), and no type 0x18 (manifest)
printf '%s\n' "$rsrc" | grep -q 'Entry: ID: 0x000100' || { echo "bitmap 256 missing" >&2; exit 1; }
printf '%s\n' "$rsrc" | grep -q 'Entry: ID: 0x000010' || { echo "version resource missing" >&2; exit 1; }
if printf '%s\n' "$rsrc" | grep -q 'Entry: ID: 0x000018'; then
  echo "the 64-bit module carries a manifest (type 24); it must not name the x86 SimConnect assembly" >&2
  exit 1
fi

allowed='^(KERNEL32|USER32|ADVAPI32|VERSION|SHLWAPI|WINMM|DSOUND|OLE32|PSAPI|msvcrt|api-ms-win-.*)\.dll$'
printf '%s\n' "$dump" | awk '/DLL Name:/{print $3}' | while read -r dll; do
  echo "$dll" | grep -Eiq "$allowed" || { echo "non-system DLL import: $dll" >&2; exit 1; }
done
echo "win64 module: x64 image, exports, resources and imports as expected"
