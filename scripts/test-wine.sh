#!/usr/bin/env bash
# The Wine suite: builds the win32 preset, prepares the private prefix and runs the Windows test
# programs on the win32 module, each with a timeout. Logs go to build/wine/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
start=$(date +%s)

scripts/setup-deps.sh
# The compilers' scratch files too stay in the build folder.
mkdir -p build/wine/tmp
export TMPDIR=$repo/build/wine/tmp
# The Windows programs, and the native halves of the comparisons.
for preset in win32 native; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- --no-print-directory -s
done
cmake --build --preset win32 --target release -- --no-print-directory -s >/dev/null

source scripts/wine-env.sh
kzo_wine_prepare
kzo_wine_start_server
trap kzo_wine_stop EXIT

programs=build/win32/tests/wine
module=$(kzo_wine_path build/win32/src/kzo_fsx_xml_sound.gau)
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

# Host file version -> FSVersionMajor, FSVersionMinor, FSVersionBuild the module must publish.
host_versions=(
  "9.1.0.77      9  1 77"
  "10.0.61637.0  10 0 61637"
  "10.0.62615.0  10 0 62615"
  "11.0.0.0      11 0 0"
  "noversion     0  0 0"
)
kzo_wine_remove_simconnect
for row in "${host_versions[@]}"; do
  read -r version major minor build <<<"$row"
  run "host-$version" 60 "$programs/gauge_host_checks_$version.exe" "$module" --expect-version "$major" "$minor" "$build"
done

# The Windows bench's binding of a loaded module's imports, through a probe library: each bound
# service answers from the substitutes, the rest from the system.
run bench-binding 60 "$programs/bench_binding_checks.exe"

# Suites of the native build run on the win32 module, each in the host program of its version.
# Left out under Wine: a missing simulator window cannot keep the audio from starting, because
# Wine's DirectSound does not check the cooperative-level window.
kzo_wine_remove_simconnect
run simlink-module-v9 120 "$programs/simlink_module_tests_9.1.0.77.exe" \
  --gtest_filter='SimLinkModule.*-SimLinkModule.AudioThatNeverStartsKeepsRepeatingTheStartUpBlock'
# The substitute SimConnect as the side-by-side assembly, so the module's activation context finds it.
kzo_wine_install_simconnect build/win32/substitutes/simconnect/lib/SimConnect.dll
run simlink-module-v10-simconnect 120 "$programs/simlink_module_tests_10.0.61637.0.exe" \
  --gtest_filter='SimLinkModuleWithSimConnect.*'
run simlink-variants-v11-simconnect 120 "$programs/simlink_host_variants_11.0.0.0.exe" \
  --gtest_filter='SimLinkHostVariants.*'
kzo_wine_remove_simconnect
run simlink-variants-null-rerelease 120 "$programs/simlink_host_variants_10.0.62607.0.exe" --gtest_filter='*/Rerelease'
run simlink-variants-null-62000 120 "$programs/simlink_host_variants_10.0.62000.0.exe" --gtest_filter='*/Build62000'

# The audio device contract suite on Wine's DirectSound, played in real time (the paced capture):
# on a plain null device Wine plays several times too fast for the suite's timing.
KZO_WINE_CAPTURE=$(kzo_wine_paced "$logs/contract.raw") \
  run audio-device-contract 120 "$programs/audio_device_contract.exe"

# Sound that Wine's DirectSound played: the scenario commands a tone through the module's
# variables and prints what the capture must hold; the capture, in real time, is then measured.
KZO_WINE_CAPTURE=$(kzo_wine_paced "$logs/sound.raw") \
  run sound-scenario 120 "$programs/sound_scenario.exe" "$(kzo_wine_path "$KZO_WINE_ROOT/scenarios/sound")" "$module"
ran=$((ran + 1))
# shellcheck disable=SC2046
if build/native/tests/wine/capture_levels "$logs/sound.raw" --reference -9.03 \
     $(sed -n 's/^expect \([^\r]*\).*/\1/p' "$logs/sound-scenario.log") >"$logs/sound-capture.log" 2>&1; then
  printf 'PASS %-32s %s\n' sound-capture "$(head -n 1 "$logs/sound-capture.log")"
else
  printf 'FAIL %-32s %s\n' sound-capture "$(head -n 1 "$logs/sound-capture.log")"
  sed 's/^/     /' "$logs/sound-capture.log"
  failed+=(sound-capture)
fi

# Scenario files of the bench host, on both builds: the native bench on the native module, and the
# Windows bench (the one gaugebench.exe, told the scenario's host version by --host-version) on the
# win32 module. The Windows bench binds the module's imports to its substitute Windows services and
# software DirectSound, so host time is virtual there too. It runs from a folder laid out as the
# release is: the module beside it, and the substitute SimConnect as the private assembly beside it
# when the scenario wants it (none in the prefix), so the module's activation context loads the
# very library the bench drives. Each must meet its expectations, both must show the same message
# boxes once paths are normalised and render the same mix, sample for sample (the mixer runs in
# SSE arithmetic on both, with the same resampler pass), and the Windows bench must run the example
# at least 20 times faster than real time.
boxes() {  # boxes OUTPUT MODULE_FOLDER SIM_FOLDER: one line per message box, paths normalised
  # Through the environment: awk would read backslashes in -v values as escapes.
  tr -d '\r' <"$1" | KZO_MOD="$2" KZO_SIM="$3" awk '
    function norm(t,   i) {
      gsub(/\//, "\\", t)
      while ((i = index(t, mod)) > 0) t = substr(t, 1, i - 1) "<modules>" substr(t, i + length(mod))
      while ((i = index(t, sim)) > 0) t = substr(t, 1, i - 1) "<sim>" substr(t, i + length(sim))
      return t
    }
    function flush() {
      if (box != "") print norm(box)
      box = ""
    }
    BEGIN { mod = ENVIRON["KZO_MOD"]; sim = ENVIRON["KZO_SIM"]; gsub(/\//, "\\", mod); gsub(/\//, "\\", sim) }
    /^\[ *[0-9.]+ s\] message box / { flush(); box = $0; sub(/^\[[^]]*\] /, "", box); next }
    box != "" && /^              / { line = $0; sub(/^              /, "", line); box = box " | " line; next }
    { flush() }
    END { flush() }'
}

# bench_folder DIR SIMCONNECT: the Windows bench as the release lays it out, in DIR.
release_version=$(sed -n 's/^project(kzo_fsx_xml_sound VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
bench_folder() {
  rm -rf "$1"
  mkdir -p "$1"
  cp build/win32/tools/gaugebench/gaugebench.exe build/win32/src/kzo_fsx_xml_sound.gau \
    build/win32/substitutes/globaldll/lib/GLOBAL.DLL "$1/"
  if [ "$2" != off ]; then
    cp build/win32/substitutes/simconnect/lib/SimConnect.dll "$1/"
    cp "build/win32/release/package/kzo_fsx_xml_sound-$release_version/Microsoft.FlightSimulator.SimConnect.manifest" "$1/"
  fi
}

# KZO_WINE_SCENARIOS names other scenario files to run instead.
scenario_files=${KZO_WINE_SCENARIOS:-$(ls examples/*.scenario tests/scenarios/*.scenario 2>/dev/null || true)}
kzo_wine_remove_simconnect
for scenario in $scenario_files; do
  name=scenario-$(basename "$scenario" .scenario)
  folder=$(cd "$(dirname "$scenario")" && pwd)
  version=$(sed -n 's/^host-version[[:space:]]\+\([^[:space:]]*\).*/\1/p' "$scenario" | head -n 1)
  version=${version:-10.0.61637.0}
  simconnect=$(sed -n 's/^simconnect[[:space:]]\+\([a-z]*\).*/\1/p' "$scenario" | head -n 1)
  root=$(sed -n 's/^sim-root[[:space:]]\+\(.*[^[:space:]]\)[[:space:]]*$/\1/p' "$scenario" | head -n 1)
  # The simulator folder of the build tree (where generated files are), else the one beside it.
  native_root=
  if [ -n "$root" ]; then
    case $root in /*) native_root=$root ;; *) native_root=$folder/$root ;; esac
    relative=$(realpath -m --relative-to="$repo" "$native_root")
    [ -d "build/native/$relative" ] && native_root=$repo/build/native/$relative
  fi
  if [ -z "$native_root" ] || [ ! -d "$native_root" ]; then
    ran=$((ran + 1)); failed+=("$name")
    printf 'FAIL %-32s no simulator folder\n' "$name"
    continue
  fi
  work=$KZO_WINE_ROOT/scenarios/$(basename "$scenario" .scenario)
  rm -rf "$work"
  mkdir -p "$work"
  cp -r "$native_root" "$work/sim"
  bench_folder "$work/bench" "$simconnect"
  ran=$((ran + 1))
  build/native/tools/gaugebench/gaugebench run "$scenario" --sim-root "$native_root" --out "$work/native" \
    >"$logs/$name.native.log" 2>&1 || true
  wall_start=$(date +%s%N)
  kzo_wine_run 300 "$work/bench/gaugebench.exe" run "$(kzo_wine_path "$scenario")" --sim-root "$(kzo_wine_path "$work/sim")" \
    --host-version "$version" --out "$(kzo_wine_path "$work/wine")" 2>&1 | tr -d '\r' >"$logs/$name.wine.log" || true
  wall_ms=$((($(date +%s%N) - wall_start) / 1000000))
  boxes "$logs/$name.native.log" "$repo/build/native/src" "$native_root" >"$logs/$name.native.boxes"
  boxes "$logs/$name.wine.log" "$(kzo_wine_path "$work/bench")" "$(kzo_wine_path "$work/sim")" >"$logs/$name.wine.boxes"
  native_summary=$(grep '^summary:' "$logs/$name.native.log" || echo "native: no summary")
  wine_summary=$(grep '^summary:' "$logs/$name.wine.log" || echo "wine: no summary")
  problems=()
  [[ $native_summary == *" 0 failed;"* ]] || problems+=("native: ${native_summary#summary: }")
  [[ $wine_summary == *" 0 failed;"* ]] || problems+=("wine: ${wine_summary#summary: }")
  cmp -s "$logs/$name.native.boxes" "$logs/$name.wine.boxes" || problems+=("the message boxes differ")
  for mix in mix.wav mix-voice.wav; do
    if [ -f "$work/native/$mix" ] || [ -f "$work/wine/$mix" ]; then
      cmp "$work/native/$mix" "$work/wine/$mix" >"$logs/$name.$mix.cmp" 2>&1 ||
        problems+=("$mix differs: $(head -n 1 "$logs/$name.$mix.cmp")")
    fi
  done
  # Host time against the bench's own wall time for the run (the figure of its summary).
  speed=$(sed -n 's/^summary: .*; \([0-9.]*\) s of host time, [0-9]* updates, \([0-9]*\) ms of wall time;.*/\1 \2/p' \
    "$logs/$name.wine.log" | awk '{ printf "%d", ($2 > 0 ? $1 * 1000 / $2 : 1000000) }')
  # The example's figure is the one held to (a very short scenario spends more of its time starting).
  if [ "$(basename "$scenario")" = example.scenario ] && [ "${speed:-0}" -lt 20 ]; then
    problems+=("wine: ${speed:-no} times real time, not 20")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    printf 'PASS %-32s both builds: %s; same mix; Windows bench %sx real time (%s ms for the whole Wine process)\n' "$name" \
      "$(sed 's/; [0-9.]* s of host time.*//' <<<"${wine_summary#summary: }")" "$speed" "$wall_ms"
  else
    printf 'FAIL %-32s %s\n' "$name" "$(IFS=';'; echo "${problems[*]}")"
    grep -h '^FAILED' "$logs/$name.native.log" "$logs/$name.wine.log" | head -n 20 | sed 's/^/     /' || true
    diff "$logs/$name.native.boxes" "$logs/$name.wine.boxes" | sed 's/^/     /' || true
    failed+=("$name")
  fi
done

# The Windows bench presents any host version with --host-version (the bound version calls on the
# presented DIR\fsx.exe): the module publishes what the host programs' own resources give above.
bench_folder "$KZO_WINE_ROOT/scenarios/version-bench" off
mkdir -p "$KZO_WINE_ROOT/scenarios/version-bench/sim"
for row in "${host_versions[@]}"; do
  read -r version major minor build <<<"$row"
  [ "$version" = noversion ] && version=none
  name="bench-host-version-$version"
  ran=$((ran + 1))
  printf 'step 3\nget FSVersionMajor\nget FSVersionMinor\nget FSVersionBuild\nquit\n' |
    (cd "$KZO_WINE_ROOT/scenarios/version-bench/sim" && kzo_wine_run 60 ../gaugebench.exe shell --host-version "$version") 2>&1 |
    tr -d '\r' >"$logs/$name.log" || true
  got=$(sed -n 's/^FSVersion\(Major\|Minor\|Build\) = \([0-9]*\)$/\2/p' "$logs/$name.log" | tr '\n' ' ')
  if [ "$got" = "$major $minor $build " ]; then
    printf 'PASS %-32s FSVersionMajor, Minor, Build %s\n' "$name" "$got"
  else
    printf 'FAIL %-32s FSVersionMajor, Minor, Build "%s", expected "%s %s %s"\n' "$name" "$got" "$major" "$minor" "$build"
    failed+=("$name")
  fi
done

# --listen on the Windows bench: the software mix goes live to the default output through waveOut
# (here Wine's, into the paced capture), with host time following the wall clock.
ran=$((ran + 1))
listen_root=$(kzo_wine_path build/native/examples/sim)
KZO_WINE_CAPTURE=$(kzo_wine_paced "$logs/listen.raw") kzo_wine_run 120 "$KZO_WINE_ROOT/scenarios/version-bench/gaugebench.exe" run \
  "$(kzo_wine_path tests/scenarios/device_faults.scenario)" --sim-root "$listen_root" --listen 2>&1 |
  tr -d '\r' >"$logs/bench-listen.log" || true
listen_seconds=$(($(stat -c %s "$logs/listen.raw" 2>/dev/null || echo 0) / KZO_WINE_BYTES_PER_SECOND))
listen_peak=$(od -An -t d2 -v "$logs/listen.raw" 2>/dev/null |
  awk '{ for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }')
if grep -q '^note: listening through' "$logs/bench-listen.log" && grep -q '^summary: .* 0 failed;' "$logs/bench-listen.log" &&
   [ "$listen_seconds" -ge 6 ] && [ "$listen_peak" -ge 1000 ]; then
  printf 'PASS %-32s %s\n' bench-listen "${listen_seconds} s played live through waveOut, peak $listen_peak"
else
  printf 'FAIL %-32s %s\n' bench-listen "${listen_seconds} s played, peak $listen_peak; $(grep -E '^note|^summary' "$logs/bench-listen.log" | tr '\n' ' ')"
  failed+=(bench-listen)
fi

# --real-boxes: the module's boxes are the system's windows, read and answered at once by the CBT
# hook; the run holds every expectation and shows the boxes the native bench records.
ran=$((ran + 1))
bench_folder "$KZO_WINE_ROOT/scenarios/real-boxes-bench" on
build/native/tools/gaugebench/gaugebench run examples/commands.scenario --sim-root build/native/examples/sim \
  >"$logs/real-boxes.native.log" 2>&1 || true
kzo_wine_run 120 "$KZO_WINE_ROOT/scenarios/real-boxes-bench/gaugebench.exe" run "$(kzo_wine_path examples/commands.scenario)" \
  --sim-root "$listen_root" --real-boxes 2>&1 | tr -d '\r' >"$logs/real-boxes.wine.log" || true
boxes "$logs/real-boxes.native.log" "$repo/build/native/src" "$repo/build/native/examples/sim" >"$logs/real-boxes.native.boxes"
boxes "$logs/real-boxes.wine.log" "$(kzo_wine_path "$KZO_WINE_ROOT/scenarios/real-boxes-bench")" "$listen_root" \
  >"$logs/real-boxes.wine.boxes"
if grep -q '^summary: .* 0 failed;' "$logs/real-boxes.wine.log" && [ -s "$logs/real-boxes.wine.boxes" ] &&
   cmp -s "$logs/real-boxes.native.boxes" "$logs/real-boxes.wine.boxes"; then
  printf 'PASS %-32s %s\n' bench-real-boxes "$(sed -n 's/^summary: \([^;]*; [^;]*\);.*/\1/p' "$logs/real-boxes.wine.log"), the native bench's boxes"
else
  printf 'FAIL %-32s %s\n' bench-real-boxes "$(grep '^summary:' "$logs/real-boxes.wine.log" || echo 'no summary')"
  diff "$logs/real-boxes.native.boxes" "$logs/real-boxes.wine.boxes" | sed 's/^/     /' || true
  failed+=(bench-real-boxes)
fi

# The documented form of check: the parameter's ".\" resolves into the simulator folder given by
# --sim-root (C:\FSX, the example aircraft copied into the prefix), wherever the bench runs from:
# the module itself loads every sound from there.
ran=$((ran + 1))
bench_folder "$KZO_WINE_ROOT/scenarios/check-bench" off
rm -rf "$KZO_WINE_PREFIX/drive_c/FSX"
cp -r build/native/examples/sim "$KZO_WINE_PREFIX/drive_c/FSX"
rc=0
(cd "$KZO_WINE_ROOT/scenarios/check-bench" && kzo_wine_run 120 ./gaugebench.exe check --sim-root 'C:\FSX' \
  --param '.\SimObjects\Airplanes\KZO Example\panel\kzo_sound.ini') 2>&1 | tr -d '\r' >"$logs/check-sim-root.log" || rc=$?
loaded=$(grep -c '^  module    loads it on the primary device' "$logs/check-sim-root.log" || true)
if [ "$rc" = 0 ] && [ "$loaded" -gt 0 ] && grep -q "^result: $loaded slots, every slot can play" "$logs/check-sim-root.log" &&
   grep -qF 'simulator  C:\FSX\fsx.exe' "$logs/check-sim-root.log"; then
  printf 'PASS %-32s %s\n' check-sim-root "the module loaded $loaded sounds through a .\\ parameter from --sim-root C:\\FSX"
else
  printf 'FAIL %-32s %s\n' check-sim-root "exit $rc, $loaded sounds loaded by the module"
  grep -E 'error|warning|cannot' "$logs/check-sim-root.log" | head -n 10 | sed 's/^/     /' || true
  failed+=(check-sim-root)
fi

# Installed stand-in assembly (version, public key token; "none") -> whether the module's manifest
# finds it: the exact identity and a later build do, an earlier build, another minor version and
# another token do not.
assembly_cases=(
  "none          -                 absent"
  "10.0.61259.0  67c7c14424d61b5b  installed"
  "10.0.62615.0  67c7c14424d61b5b  installed"
  "10.0.61258.0  67c7c14424d61b5b  absent"
  "10.1.61259.0  67c7c14424d61b5b  absent"
  "10.0.61259.0  0123456789abcdef  absent"
)
for row in "${assembly_cases[@]}"; do
  read -r version token expect <<<"$row"
  kzo_wine_remove_simconnect
  [ "$version" = none ] || kzo_wine_install_simconnect "$programs/standin/SimConnect.dll" "$version" "$token"
  name="assembly-$version"
  [ "$token" = - ] || [ "$token" = "$KZO_SIMCONNECT_TOKEN" ] || name+="-token-${token:0:4}"
  run "$name" 30 "$programs/assembly_checks.exe" "$module" --expect "$expect"
done
kzo_wine_remove_simconnect

# The release zip as a user gets it: unzipped into an empty folder, on a Windows with no SimConnect
# assembly installed, the Windows bench runs the example aircraft's scenarios from there (the
# command-by-command one, and the one through the aircraft's XML gauge with the SimConnect link of
# the private assembly), tells its own version and the module's, and sends a Linux module to the
# Linux bench.
version=$(sed -n 's/^project(kzo_fsx_xml_sound VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=$repo/build/win32/kzo_fsx_xml_sound-$version.zip
unpacked=$KZO_WINE_ROOT/release
rm -rf "$unpacked"
mkdir -p "$unpacked"
ran=$((ran + 1))
problems=()
if ! (cd "$unpacked" && cmake -E tar xf "$zip"); then
  problems+=("cannot unpack $zip")
else
  top=$unpacked/kzo_fsx_xml_sound-$version
  kzo_wine_remove_simconnect
  for scenario in commands example; do
    (cd "$top" && kzo_wine_run 300 ./gaugebench.exe run "$scenario.scenario") 2>&1 | tr -d '\r' >"$logs/release-$scenario.log" || true
    grep -q '^summary: .* 0 failed;' "$logs/release-$scenario.log" ||
      problems+=("$scenario.scenario: $(grep '^summary:' "$logs/release-$scenario.log" || echo 'no summary')")
  done
  (cd "$top" && kzo_wine_run 60 ./gaugebench.exe --version) 2>&1 | tr -d '\r' >"$logs/release-version.log" || true
  grep -q "^gaugebench $version\$" "$logs/release-version.log" || problems+=("--version: no \"gaugebench $version\"")
  grep -q "kzo_fsx_xml_sound.gau (file version $version.0)\$" "$logs/release-version.log" ||
    problems+=("--version: no module file version $version.0")
  cp build/native/src/kzo_fsx_xml_sound.gau "$unpacked/linux.gau"
  rc=0
  (cd "$top" && kzo_wine_run 60 ./gaugebench.exe check --gauge ../linux.gau) >"$logs/release-foreign.log" 2>&1 || rc=$?
  { [ "$rc" = 2 ] && grep -q 'is a Linux module (ELF shared object), which this bench cannot load' "$logs/release-foreign.log"; } ||
    problems+=("a Linux module: exit $rc, $(head -n 1 "$logs/release-foreign.log")")
fi
if [ ${#problems[@]} -eq 0 ]; then
  printf 'PASS %-32s %s\n' release-zip "unpacked, commands.scenario: $(sed -n 's/^summary: \([^;]*\);.*/\1/p' "$logs/release-commands.log"), example.scenario: $(sed -n 's/^summary: \([^;]*\);.*/\1/p' "$logs/release-example.log")"
else
  printf 'FAIL %-32s %s\n' release-zip "$(IFS=';'; echo "${problems[*]}")"
  grep -h '^FAILED' "$logs/release-commands.log" "$logs/release-example.log" | head -n 20 | sed 's/^/     /' || true
  failed+=(release-zip)
fi

# Every bench command of the unpacked release's README and docs, word for word, in its folder on
# the Windows bench (the cookbook's Try one steps for each recipe; C:\FSX of the docs is made in
# the prefix as a simulator holding the example aircraft, also as "My Plane").
ran=$((ran + 1))
if [ -n "${top:-}" ] && [ -d "$top" ] &&
   build/native/tests/tools/doc_commands --windows --drive-c "$KZO_WINE_PREFIX/drive_c" --layout "$top" \
     --work "$logs/doc-commands" "$top/README.md" "$top"/docs/*.md -- "$repo/scripts/wine-env.sh" run 300 \
     "$top/gaugebench.exe" >"$logs/doc-commands.log" 2>&1; then
  printf 'PASS %-32s %s\n' doc-commands "$(tail -n 1 "$logs/doc-commands.log")"
else
  printf 'FAIL %-32s %s\n' doc-commands "$(tail -n 1 "$logs/doc-commands.log" 2>/dev/null || echo 'no release folder')"
  grep -v '^PASS' "$logs/doc-commands.log" | head -n 40 | sed 's/^/     /' || true
  failed+=(doc-commands)
fi
rm -rf "$KZO_WINE_PREFIX/drive_c/FSX"

# compare NAME WINDOWS_OUTPUT POSIX_OUTPUT KNOWN: the two dumps line by line (a line is a query,
# " -> ", the answer); queries listed in KNOWN are left out, but must still differ. Lists every
# difference.
compare() {
  local name=$1 windows=$2 posix=$3 known=$4
  ran=$((ran + 1))
  local report=$logs/$name.diff rc=0
  awk -v known="$known" '
    BEGIN { while ((getline line < known) > 0) { if (line ~ /^#/ || line == "") continue; sub(/ # .*/, "", line); skip[line] = 1 } }
    FNR == NR { win[FNR] = $0; nw = FNR; next }
    { np = FNR; posix[FNR] = $0 }
    END {
      n = nw > np ? nw : np; differ = 0; known = 0; stale = 0
      if (n == 0) { print "no output from either side"; exit 1 }
      for (i = 1; i <= n; ++i) {
        w = win[i]; p = posix[i]; q = w; sub(/ -> .*/, "", q)
        if (q in skip) {
          if (w != p) { ++known; continue }
          ++stale
          printf "  %s\n      listed as a known difference, but both sides give: %s\n", q, substr(w, length(q) + 5)
          continue
        }
        if (w == p) continue
        ++differ
        a = w; sub(/^.* -> /, "", a); b = p; sub(/^.* -> /, "", b)
        printf "  %s\n      windows: %s\n      posix:   %s\n", q, a, b
      }
      printf "%d of %d queries differ (%d known differences left out", differ, n, known
      if (stale) printf ", %d listed that no longer differ", stale
      printf ")\n"
      exit differ + stale != 0
    }' "$windows" "$posix" >"$report" || rc=$?
  if [ "$rc" = 0 ]; then
    printf 'PASS %-32s %s\n' "$name" "$(tail -n 1 "$report")"
  else
    printf 'FAIL %-32s %s (all in %s)\n' "$name" "$(tail -n 1 "$report")" "$report"
    head -n 60 "$report"
    failed+=("$name")
  fi
}

# The POSIX profile reader against the system's on the INI corpus.
corpus=tests/wine/data/ini
names=$(cd "$corpus" && ls -- *.ini)
# shellcheck disable=SC2086
kzo_wine_run 120 "$programs/profile_dump.exe" "$(kzo_wine_path "$corpus")\\" $names | tr -d '\r' >"$logs/profile.windows" || true
# shellcheck disable=SC2086
build/native/tests/wine/profile_dump "$corpus/" $names >"$logs/profile.posix" || true
compare profile-corpus "$logs/profile.windows" "$logs/profile.posix" tests/wine/profile_known_differences.txt
# Each reader in batches of reads (the module's configuration load) against itself key by key:
# on Windows the sections read whole against GetPrivateProfileStringA, with no difference allowed.
# shellcheck disable=SC2086
kzo_wine_run 120 "$programs/profile_dump.exe" --batch "$(kzo_wine_path "$corpus")\\" $names | tr -d '\r' >"$logs/profile.windows-batch" || true
# shellcheck disable=SC2086
build/native/tests/wine/profile_dump --batch "$corpus/" $names >"$logs/profile.posix-batch" || true
compare profile-batch-windows "$logs/profile.windows-batch" "$logs/profile.windows" /dev/null
compare profile-batch-posix "$logs/profile.posix-batch" "$logs/profile.posix" /dev/null
# The POSIX reader's rule table (tests/platform/profile_cases.h) on the system's reader.
rules=$KZO_WINE_ROOT/tmp/profile-rules
rm -rf "$rules"
mkdir -p "$rules"
run profile-rules 60 "$programs/profile_rules.exe" "$(kzo_wine_path "$rules")\\"
run profile-rules-batch 60 "$programs/profile_rules.exe" "$(kzo_wine_path "$rules")\\" --batch

# The POSIX WAV reader against the multimedia-I/O one, on our corpus and the reader's own seeds.
for row in "wave-corpus tests/wine/data/wav" "wave-reader-seeds tests/wave/fuzz/corpus"; do
  read -r name corpus <<<"$row"
  names=$(cd "$corpus" && ls -- *.wav)
  # shellcheck disable=SC2086
  kzo_wine_run 120 "$programs/wave_dump.exe" "$(kzo_wine_path "$corpus")\\" $names | tr -d '\r' >"$logs/$name.windows" || true
  # shellcheck disable=SC2086
  build/native/tests/wine/wave_dump "$corpus/" $names >"$logs/$name.posix" || true
  compare "$name" "$logs/$name.windows" "$logs/$name.posix" tests/wine/wave_known_differences.txt
done

# The XmlLite reader of the XML gauge library against the expat one: tree, places, diagnostics.
for row in "xml-corpus tests/wine/data/xml" "xml-gauges tests/tools/data/xml"; do
  read -r name corpus <<<"$row"
  names=$(cd "$corpus" && ls -- *.xml)
  # shellcheck disable=SC2086
  kzo_wine_run 120 "$programs/xml_dump.exe" "$(kzo_wine_path "$corpus")\\" $names | tr -d '\r' >"$logs/$name.windows" || true
  # shellcheck disable=SC2086
  build/native/tests/wine/xml_dump "$corpus/" $names >"$logs/$name.posix" || true
  compare "$name" "$logs/$name.windows" "$logs/$name.posix" /dev/null
done
# On a Windows without xmllite.dll the reader says so, and reads nothing.
ran=$((ran + 1))
KZO_WINE_OVERRIDES=xmllite=d kzo_wine_run 60 "$programs/xml_dump.exe" "$(kzo_wine_path tests/tools/data/xml)\\" reach.xml |
  tr -d '\r' >"$logs/xml-no-xmllite.log" 2>&1 || true
expected='reach.xml diagnostic 0 -> reach.xml:1:1: error: cannot read XML gauge files: this Windows has no XmlLite'
if grep -q "^$expected" "$logs/xml-no-xmllite.log" && grep -qx 'reach.xml read -> failed' "$logs/xml-no-xmllite.log"; then
  printf 'PASS %-32s %s\n' xml-no-xmllite "without xmllite.dll: $(sed -n 's/^reach.xml diagnostic 0 -> [^ ]* error: //p' "$logs/xml-no-xmllite.log")"
else
  printf 'FAIL %-32s %s\n' xml-no-xmllite "without xmllite.dll: $(head -n 2 "$logs/xml-no-xmllite.log" | tr '\n' ' ')"
  failed+=(xml-no-xmllite)
fi

elapsed=$(($(date +%s) - start))
if [ ${#failed[@]} -ne 0 ]; then
  echo "Wine suite: ${#failed[@]} of $ran programs failed (${failed[*]}), ${elapsed}s; logs in $logs" >&2
  exit 1
fi
echo "Wine suite: $ran programs passed in ${elapsed}s"
