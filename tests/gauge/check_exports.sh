#!/bin/sh
# Checks that a native module file exports exactly Linkage and ImportTable.
set -eu
module="$1"
exports=$(nm -D --defined-only "$module" | awk '{ print $NF }' | sort | tr '\n' ' ')
if [ "$exports" != "ImportTable Linkage " ]; then
  echo "$module exports: $exports (expected exactly ImportTable Linkage)" >&2
  exit 1
fi
