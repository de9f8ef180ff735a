#!/usr/bin/env bash
# The win32 build's CMAKE_CROSSCOMPILING_EMULATOR: runs one Windows test program of CTest in the
# Wine suite's private prefix (scripts/wine-env.sh), with a timeout. What the prefix must hold for
# the program comes from the test's environment:
#   KZO_WINE_SECONDS     the timeout (default 120)
#   KZO_WINE_SIMCONNECT  a SimConnect.dll to install as the side-by-side assembly the module's
#                        manifest names (unset: no assembly installed)
#   KZO_WINE_PACED       a raw capture file that Wine's DirectSound plays into in real time
#   KZO_WINE_LOG         where the program's output goes as well (scripts/test-wine.sh sets it)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
kzo_wine_prepare
if [ -n "${KZO_WINE_SIMCONNECT:-}" ]; then
  kzo_wine_install_simconnect "$KZO_WINE_SIMCONNECT"
else
  kzo_wine_remove_simconnect
fi
if [ -n "${KZO_WINE_PACED:-}" ]; then
  KZO_WINE_CAPTURE=$(kzo_wine_paced "$KZO_WINE_PACED")
  export KZO_WINE_CAPTURE
fi
rc=0
if [ -n "${KZO_WINE_LOG:-}" ]; then
  kzo_wine_run "${KZO_WINE_SECONDS:-120}" "$@" >"$KZO_WINE_LOG" 2>&1 || rc=$?
  cat "$KZO_WINE_LOG"
else
  kzo_wine_run "${KZO_WINE_SECONDS:-120}" "$@" || rc=$?
fi
# Leave the prefix as tests that want no assembly expect it.
kzo_wine_remove_simconnect
exit "$rc"
