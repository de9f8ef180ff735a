#!/usr/bin/env bash
# Checks the win32 module file: exactly Linkage and ImportTable exported, bitmap 256, manifest 101,
# a version resource, and no DLL import beyond the system's.
set -euo pipefail
module=${1:?module file}
dump=$(i686-w64-mingw32-objdump -p "$module")

exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\[/{print $NF}' | grep -vx Table | sort | tr '\n' ' ')
[ "$exports" = "ImportTable Linkage " ] || { echo "unexpected exports: $exports" >&2; exit 1; }

rsrc=$(printf '%s\n' "$dump" | sed -n '/The .rsrc Resource Directory section/,/^$/p')
# type 2 (bitmap) with id 0x100, type 0x18 (manifest) with id 0x65, type 0x10 (version)
printf '%s\n' "$rsrc" | grep -q 'Entry: ID: 0x000100' || { echo "bitmap 256 missing" >&2; exit 1; }
printf '%s\n' "$rsrc" | grep -q 'Entry: ID: 0x000065' || { echo "manifest 101 missing" >&2; exit 1; }
printf '%s\n' "$rsrc" | grep -q 'Entry: ID: 0x000018' || { echo "manifest type 24 missing" >&2; exit 1; }
printf '%s\n' "$rsrc" | grep -q 'Entry: ID: 0x000010' || { echo "version resource missing" >&2; exit 1; }

allowed='^(KERNEL32|USER32|ADVAPI32|VERSION|SHLWAPI|WINMM|DSOUND|OLE32|PSAPI|msvcrt|api-ms-win-.*)\.dll$'
printf '%s\n' "$dump" | awk '/DLL Name:/{print $3}' | while read -r dll; do
  echo "$dll" | grep -Eiq "$allowed" || { echo "non-system DLL import: $dll" >&2; exit 1; }
done
echo "win32 module: exports, resources and imports as expected"
