#!/usr/bin/env bash
# The Wine suite's 64-bit run: builds the win64 module and its Windows programs, prepares a private
# 64-bit prefix (build/wine64) and runs, on the 64-bit module, the host checks for the 64-bit hosts'
# versions (4.x, 5.x, 6.x), the sound scenario with the mix Wine's DirectSound played captured and
# measured, the audio device contract, and each bitness's host refusing the other's module. Logs
# go to build/wine64/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

scripts/setup-deps.sh
mkdir -p build/wine64/tmp
export TMPDIR=$repo/build/wine64/tmp
host_versions=(
  "4.5.14.28  4 5 14"
  "5.4.0.77   5 4 77"
  "6.0.34.0   6 0 34"
)
targets=(kzo_fsx_xml_sound sound_scenario audio_device_contract kzo_standin_library)
for row in "${host_versions[@]}"; do
  read -r version _ <<<"$row"
  targets+=("gauge_host_checks_$version")
done
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target "${targets[@]}" -- --no-print-directory -s
# The 32-bit module and host, for the checks across bitness.
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target kzo_fsx_xml_sound gauge_host_checks_10.0.61637.0 -- --no-print-directory -s
# The native half: the levels of the captured mix.
cmake --preset native >/dev/null
cmake --build --preset native --target capture_levels -- --no-print-directory -s
scripts/check-win64-module.sh build/win64/src/kzo_fsx_xml_sound.gau

export KZO_WINE_ARCH=win64
source scripts/wine-env.sh
kzo_wine_prepare
kzo_wine_start_server
trap kzo_wine_stop EXIT

programs=build/win64/tests/wine
module=$(kzo_wine_path build/win64/src/kzo_fsx_xml_sound.gau)
logs=$KZO_WINE_ROOT/logs
rm -rf "$logs"
mkdir -p "$logs"

failed=()
ran=0
# run NAME SECONDS PROGRAM ARGS...: one Windows program; its log holds every check it made.
run() {
  local name=$1 seconds=$2
  shift 2
  local rc=0
  ran=$((ran + 1))
  kzo_wine_run "$seconds" "$@" >"$logs/$name.log" 2>&1 || rc=$?
  local summary
  summary=$(tail -n 1 "$logs/$name.log")
  if [ "$rc" = 0 ]; then
    printf 'PASS %-32s %s\n' "$name" "$summary"
  else
    printf 'FAIL %-32s exit %s, %s\n' "$name" "$rc" "$summary"
    grep -E '^FAIL|^\[  FAILED  \]|^  [^ ].*:[0-9]+: ' "$logs/$name.log" | sed 's/^/     /' || true
    failed+=("$name")
  fi
}

kzo_wine_remove_simconnect
for row in "${host_versions[@]}"; do
  read -r version major minor build <<<"$row"
  run "host64-$version" 60 "$programs/gauge_host_checks_$version.exe" "$module" --expect-version "$major" "$minor" "$build"
done
# Even with a SimConnect installed under the assembly's identity, the 64-bit module (which has no
# manifest to ask for it) finds none and follows the host's key events.
kzo_wine_install_simconnect "$programs/standin/SimConnect.dll"
read -r version major minor build <<<"${host_versions[2]}"
run "host64-$version-assembly" 60 "$programs/gauge_host_checks_$version.exe" "$module" \
  --expect-version "$major" "$minor" "$build"
kzo_wine_remove_simconnect

# Each bitness's host refuses the other's module: the loader gives ERROR_BAD_EXE_FORMAT and the
# host goes on (the 32-bit host runs in the 64-bit prefix's WoW64).
run host64-refuses-win32-module 60 "$programs/gauge_host_checks_${host_versions[2]%% *}.exe" \
  "$(kzo_wine_path build/win32/src/kzo_fsx_xml_sound.gau)" --expect-refused
run host32-refuses-win64-module 60 build/win32/tests/wine/gauge_host_checks_10.0.61637.0.exe "$module" --expect-refused

KZO_WINE_CAPTURE=$(kzo_wine_paced "$logs/contract.raw") \
  run audio-device-contract64 120 "$programs/audio_device_contract.exe"

KZO_WINE_CAPTURE=$(kzo_wine_paced "$logs/sound.raw") \
  run sound-scenario64 120 "$programs/sound_scenario.exe" "$(kzo_wine_path "$KZO_WINE_ROOT/scenarios/sound")" "$module"
ran=$((ran + 1))
# shellcheck disable=SC2046
if build/native/tests/wine/capture_levels "$logs/sound.raw" --reference -9.03 \
     $(sed -n 's/^expect \([^\r]*\).*/\1/p' "$logs/sound-scenario64.log") >"$logs/sound-capture.log" 2>&1; then
  printf 'PASS %-32s %s\n' sound-capture64 "$(head -n 1 "$logs/sound-capture.log")"
else
  printf 'FAIL %-32s %s\n' sound-capture64 "$(head -n 1 "$logs/sound-capture.log")"
  sed 's/^/     /' "$logs/sound-capture.log"
  failed+=(sound-capture64)
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "Wine suite, 64-bit: ${#failed[@]} of $ran failed: ${failed[*]} (logs in $logs)"
  exit 1
fi
echo "Wine suite, 64-bit: all $ran passed"
