#!/usr/bin/env bash
# The Wine suite's 64-bit run: builds the win64 module and its Windows programs, prepares a private
# 64-bit prefix (build/wine64) and runs, on the 64-bit module, the host checks for the 64-bit hosts'
# versions (4.x, 5.x, 6.x), the sound scenario with the mix Wine's DirectSound played captured and
# measured, the audio device contract, each bitness's host refusing the other's module, the example
# aircraft on the 64-bit hosts' bench against the native bench, and the release zip's "64-bit
# hosts\" folder with the docs' commands of that bench. Logs go to build/wine64/logs/.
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
targets=(kzo_fsx_xml_sound gaugebench bench_binding_checks sound_scenario audio_device_contract kzo_standin_library)
for row in "${host_versions[@]}"; do
  read -r version _ <<<"$row"
  targets+=("gauge_host_checks_$version")
done
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target "${targets[@]}" -- --no-print-directory -s
# The 32-bit module and host, for the checks across bitness, and the release zip with both.
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target kzo_fsx_xml_sound gauge_host_checks_10.0.61637.0 -- --no-print-directory -s
cmake --build --preset win32 --target release -- --no-print-directory -s >/dev/null
# The native halves: the levels of the captured mix, the bench's render and summary to compare
# with, the example aircraft's sounds and the runner of the docs' commands.
cmake --preset native >/dev/null
cmake --build --preset native --target capture_levels gaugebench compare_tool example_aircraft doc_commands \
  -- --no-print-directory -s
scripts/check-win64-module.sh build/win64/src/kzo_fsx_xml_sound.gau

export KZO_WINE_ARCH=win64
source scripts/wine-env.sh
source scripts/wine-suite.sh
kzo_suite_begin build/win64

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

# The 64-bit bench's binding of a loaded module's imports (64-bit import thunks), through the probe
# library built beside the program: each bound service answers from the substitutes, the
# software DirectSound through its COM interfaces in the x64 convention.
run bench-binding64 60 "$programs/bench_binding_checks.exe"

KZO_WINE_CAPTURE=$(kzo_wine_paced "$logs/contract.raw") \
  run audio-device-contract64 120 "$programs/audio_device_contract.exe"

kzo_suite_sound "64"

# The example aircraft on the 64-bit hosts' bench, from a folder laid out as the release's
# "64-bit hosts\" is (the module beside the bench, no SimConnect, no GLOBAL.DLL), against the native
# bench on the native module with the same host version and no SimConnect: both hold every
# expectation, show the same message boxes once paths are normalised, and render the same mix,
# sample for sample.
compare=$repo/build/native/tests/wine/compare_tool
native_bench=$repo/build/native/tools/gaugebench/gaugebench
example_root=$repo/build/native/examples/sim
work=$KZO_WINE_ROOT/scenarios/example64
rm -rf "$work"
mkdir -p "$work/bench"
cp build/win64/tools/gaugebench/gaugebench.exe build/win64/src/kzo_fsx_xml_sound.gau "$work/bench/"
ran=$((ran + 1))
example_version=$("$native_bench" scenario-header examples/example64.scenario | sed -n 's/^host-version //p')
"$native_bench" run examples/example64.scenario --sim-root "$example_root" --host-version "$example_version" \
  --no-simconnect --out "$work/native" >"$logs/example64.native.log" 2>&1 || true
kzo_wine_run 300 "$work/bench/gaugebench.exe" run "$(kzo_wine_path examples/example64.scenario)" \
  --sim-root "$(kzo_wine_path "$example_root")" --host-version "$example_version" --no-simconnect \
  --out "$(kzo_wine_path "$work/wine")" 2>&1 | tr -d '\r' >"$logs/example64.wine.log" || true
"$compare" boxes "$logs/example64.native.log" "$repo/build/native/src" "$example_root" >"$logs/example64.native.boxes"
"$compare" boxes "$logs/example64.wine.log" "$(kzo_wine_path "$work/bench")" "$(kzo_wine_path "$example_root")" \
  >"$logs/example64.wine.boxes"
problems=()
native_summary=$("$compare" summary "$logs/example64.native.log") || problems+=("native: $native_summary")
wine_summary=$("$compare" summary "$logs/example64.wine.log") || problems+=("wine64: $wine_summary")
grep -q 'kzo_fsx_xml_sound.gau (file version [0-9.]*, 64-bit Windows)$' "$logs/example64.wine.log" ||
  problems+=("wine64: the run's header names no 64-bit Windows module")
grep -q "version $example_version," "$logs/example64.wine.log" || problems+=("wine64: not run on host $example_version")
cmp -s "$logs/example64.native.boxes" "$logs/example64.wine.boxes" || problems+=("the message boxes differ")
for mix in mix.wav mix-voice.wav; do
  if [ ! -f "$work/native/$mix" ] || [ ! -f "$work/wine/$mix" ]; then
    problems+=("no $mix from both benches")
  elif ! cmp "$work/native/$mix" "$work/wine/$mix" >"$logs/example64.$mix.cmp" 2>&1; then
    problems+=("$mix differs: $(head -n 1 "$logs/example64.$mix.cmp")")
  fi
done
if [ ${#problems[@]} -eq 0 ]; then
  printf 'PASS %-32s %s\n' bench64-example64 "both benches: $("$compare" summary --brief "$logs/example64.wine.log"); same boxes; same mix ($(stat -c %s "$work/wine/mix.wav") bytes)"
else
  printf 'FAIL %-32s %s\n' bench64-example64 "$(IFS=';'; echo "${problems[*]}")"
  grep -h '^FAILED' "$logs/example64.native.log" "$logs/example64.wine.log" | head -n 20 | sed 's/^/     /' || true
  diff "$logs/example64.native.boxes" "$logs/example64.wine.boxes" | sed 's/^/     /' || true
  failed+=(bench64-example64)
fi

# The release zip as a user of a 64-bit host gets it: unzipped into an empty folder, its
# "64-bit hosts\gaugebench.exe" runs the example aircraft's 64-bit scenario from the top folder on
# the module beside it, tells the module's bitness, and each bench sends the other's module to the
# other bench; then every documented command line of the 64-bit hosts' bench, word for word.
ran=$((ran + 1))
problems=()
kzo_suite_unpack_release
if [ -n "$top" ]; then
  bench64="$top/64-bit hosts/gaugebench.exe"
  (cd "$top" && kzo_wine_run 300 "64-bit hosts/gaugebench.exe" run example64.scenario --out out64) 2>&1 |
    tr -d '\r' >"$logs/release64-example64.log" || true
  summary=$("$compare" summary "$logs/release64-example64.log") || problems+=("example64.scenario: $summary")
  grep -qF '64-bit hosts\kzo_fsx_xml_sound.gau (file version' "$logs/release64-example64.log" ||
    problems+=("example64.scenario: not run on the module of \"64-bit hosts\\\"")
  [ -f "$top/out64/mix.wav" ] || problems+=("example64.scenario: no out64\\mix.wav")
  (cd "$top" && kzo_wine_run 60 "64-bit hosts/gaugebench.exe" --version) 2>&1 | tr -d '\r' >"$logs/release64-version.log" || true
  grep -q "^gaugebench $version\$" "$logs/release64-version.log" || problems+=("--version: no \"gaugebench $version\"")
  grep -q "kzo_fsx_xml_sound.gau (file version $version.0, 64-bit Windows)\$" "$logs/release64-version.log" ||
    problems+=("--version: no 64-bit module of file version $version.0")
  # Its defaults are a 64-bit host's: version 6.0.34.0, and no SimConnect even when asked for.
  printf 'step 3\nget FSVersionMajor\nget FSVersionMinor\nget FSVersionBuild\nquit\n' |
    (cd "$top" && kzo_wine_run 60 "64-bit hosts/gaugebench.exe" shell --simconnect) 2>&1 | tr -d '\r' \
    >"$logs/release64-defaults.log" || true
  got=$(sed -n 's/^FSVersion\(Major\|Minor\|Build\) = \([0-9]*\)$/\2/p' "$logs/release64-defaults.log" | tr '\n' ' ')
  [ "$got" = "6 0 34 " ] || problems+=("defaults: FSVersionMajor, Minor, Build \"$got\", expected \"6 0 34\"")
  grep -q 'there is no SimConnect for a 64-bit module' "$logs/release64-defaults.log" ||
    problems+=("--simconnect: no note that a 64-bit module has no SimConnect")
  rc=0
  (cd "$top" && kzo_wine_run 60 "64-bit hosts/gaugebench.exe" check --gauge kzo_fsx_xml_sound.gau) 2>&1 |
    tr -d '\r' >"$logs/release64-foreign.log" || rc=${PIPESTATUS[0]}
  { [ "$rc" = 2 ] && grep -q 'is a Windows module (32-bit DLL, for the 32-bit hosts), which this bench cannot load: run it with the Windows bench gaugebench.exe of the 32-bit hosts' "$logs/release64-foreign.log"; } ||
    problems+=("the 32-bit module on the 64-bit bench: exit $rc, $(head -n 1 "$logs/release64-foreign.log")")
  rc=0
  (cd "$top" && kzo_wine_run 60 ./gaugebench.exe check --gauge "64-bit hosts/kzo_fsx_xml_sound.gau") 2>&1 |
    tr -d '\r' >"$logs/release32-foreign.log" || rc=${PIPESTATUS[0]}
  { [ "$rc" = 2 ] && grep -qF 'which this bench cannot load: run it with the 64-bit Windows bench "64-bit hosts\gaugebench.exe"' "$logs/release32-foreign.log"; } ||
    problems+=("the 64-bit module on the 32-bit bench: exit $rc, $(head -n 1 "$logs/release32-foreign.log")")
fi
if [ ${#problems[@]} -eq 0 ]; then
  printf 'PASS %-32s %s\n' release64-zip "unpacked, \"64-bit hosts\\gaugebench.exe\" run example64.scenario: $("$compare" summary --brief "$logs/release64-example64.log"); host 6.0.34.0 without SimConnect by default; each bench names the other"
else
  printf 'FAIL %-32s %s\n' release64-zip "$(IFS=';'; echo "${problems[*]}")"
  grep -h '^FAILED' "$logs/release64-example64.log" | head -n 20 | sed 's/^/     /' || true
  failed+=(release64-zip)
fi

kzo_suite_doc_commands doc-commands64 "$top" "$bench64" --64-bit-hosts
rm -rf "$KZO_WINE_PREFIX/drive_c/Sim64"

if [ ${#failed[@]} -ne 0 ]; then
  echo "Wine suite, 64-bit: ${#failed[@]} of $ran failed: ${failed[*]} (logs in $logs)"
  exit 1
fi
echo "Wine suite, 64-bit: all $ran passed"
