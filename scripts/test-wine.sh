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

# The suite's comparisons (message boxes, the readers' dumps, the bench's summary) and the scenario
# headers: native programs of the build.
compare=$repo/build/native/tests/wine/compare_tool
native_bench=$repo/build/native/tools/gaugebench/gaugebench

source scripts/wine-env.sh
source scripts/wine-suite.sh
kzo_suite_begin build/win32

# run_test NAME: the win32 build's CTest test wine.NAME, a GoogleTest program with its filter and
# what the prefix must hold set there (tests/wine/CMakeLists.txt); its log as run's.
run_test() {
  local name=$1 rc=0
  KZO_WINE_LOG=$logs/$name.log ctest --preset win32 -R "^wine\.$name\$" >"$logs/$name.ctest.log" 2>&1 || rc=$?
  # No log of the program's: what ctest said instead (no such test, a program not built).
  [ -f "$logs/$name.log" ] || cp "$logs/$name.ctest.log" "$logs/$name.log"
  report "$name" "$rc"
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

# The GoogleTest programs (ctest --preset win32 runs the same): the Windows bench's binding of a
# loaded module's imports, through a probe library (each bound service answers from the
# substitutes, the rest from the system); suites of the native build on the win32 module, each in
# the host program of its version, the simlink ones with the substitute SimConnect as the
# side-by-side assembly where they want it; the audio device contract suite on Wine's DirectSound,
# played in real time.
for name in bench-binding simlink-module-v9 simlink-module-v10-simconnect simlink-variants-v11-simconnect \
            simlink-variants-null-rerelease simlink-variants-null-62000 audio-device-contract; do
  run_test "$name"
done
kzo_wine_remove_simconnect

# Sound that Wine's DirectSound played: the scenario commands a tone through the module's
# variables and prints what the capture must hold; the capture, in real time, is then measured.
kzo_suite_sound ""

# Scenario files of the bench host, on both builds: the native bench on the native module, and the
# Windows bench (the one gaugebench.exe, told the scenario's host version by --host-version) on the
# win32 module. The Windows bench binds the module's imports to its substitute Windows services and
# software DirectSound, so host time is virtual there too. It runs from a folder laid out as the
# release is: the module beside it, and the substitute SimConnect as the private assembly beside it
# when the scenario wants it (none in the prefix), so the module's activation context loads the
# very library the bench drives. Each must meet its expectations, both must show the same message
# boxes once paths are normalised and render the same mix, sample for sample (the mixer runs in
# SSE arithmetic on both, with the same resampler pass), and the Windows bench must run the example
# at least 20 times faster than real time. compare_tool boxes gives one line per message box, the
# module's and the simulator's folders normalised.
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

# Every scenario of the examples and of tests/scenarios (ls fails, and the suite with it, when
# either has none); KZO_WINE_SCENARIOS names other scenario files to run instead.
scenario_files=${KZO_WINE_SCENARIOS:-}
[ -n "$scenario_files" ] || scenario_files=$(ls examples/*.scenario tests/scenarios/*.scenario)
kzo_wine_remove_simconnect
for scenario in $scenario_files; do
  name=scenario-$(basename "$scenario" .scenario)
  # What a run takes from the scenario's header: the bench says (sim-root absolute, defaults filled).
  if ! header=$("$native_bench" scenario-header "$scenario" 2>&1); then
    ran=$((ran + 1)); failed+=("$name")
    printf 'FAIL %-32s %s\n' "$name" "$header"
    continue
  fi
  root= version= simconnect=
  while read -r key value; do
    case $key in
      sim-root) root=$value ;;
      host-version) version=$value ;;
      simconnect) simconnect=$value ;;
    esac
  done <<<"$header"
  # The simulator folder of the build tree (where generated files are), else the one beside it.
  native_root=
  if [ "$root" != none ]; then
    native_root=$root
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
  "$native_bench" run "$scenario" --sim-root "$native_root" --out "$work/native" \
    >"$logs/$name.native.log" 2>&1 || true
  wall_start=$(date +%s%N)
  kzo_wine_run 300 "$work/bench/gaugebench.exe" run "$(kzo_wine_path "$scenario")" --sim-root "$(kzo_wine_path "$work/sim")" \
    --host-version "$version" --out "$(kzo_wine_path "$work/wine")" 2>&1 | tr -d '\r' >"$logs/$name.wine.log" || true
  wall_ms=$((($(date +%s%N) - wall_start) / 1000000))
  "$compare" boxes "$logs/$name.native.log" "$repo/build/native/src" "$native_root" >"$logs/$name.native.boxes"
  "$compare" boxes "$logs/$name.wine.log" "$(kzo_wine_path "$work/bench")" "$(kzo_wine_path "$work/sim")" \
    >"$logs/$name.wine.boxes"
  problems=()
  native_summary=$("$compare" summary "$logs/$name.native.log") || problems+=("native: $native_summary")
  wine_summary=$("$compare" summary "$logs/$name.wine.log") || problems+=("wine: $wine_summary")
  cmp -s "$logs/$name.native.boxes" "$logs/$name.wine.boxes" || problems+=("the message boxes differ")
  for mix in mix.wav mix-voice.wav; do
    if [ -f "$work/native/$mix" ] || [ -f "$work/wine/$mix" ]; then
      cmp "$work/native/$mix" "$work/wine/$mix" >"$logs/$name.$mix.cmp" 2>&1 ||
        problems+=("$mix differs: $(head -n 1 "$logs/$name.$mix.cmp")")
    fi
  done
  # Host time against the bench's own wall time for the run (the figures of its summary). The
  # example's figure is the one held to (a very short scenario spends more of its time starting).
  floor=0
  [ "$(basename "$scenario")" = example.scenario ] && floor=20
  speed=$("$compare" speed --at-least "$floor" "$logs/$name.wine.log") || [ "$floor" = 0 ] ||
    problems+=("wine: $speed times real time, not $floor")
  if [ ${#problems[@]} -eq 0 ]; then
    printf 'PASS %-32s both builds: %s; same mix; Windows bench %sx real time (%s ms for the whole Wine process)\n' "$name" \
      "$("$compare" summary --brief "$logs/$name.wine.log")" "$speed" "$wall_ms"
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
listen_peak=$("$compare" peak "$logs/listen.raw" 2>/dev/null || echo 0)
if grep -q '^note: listening through' "$logs/bench-listen.log" && "$compare" summary "$logs/bench-listen.log" >/dev/null &&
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
"$native_bench" run examples/commands.scenario --sim-root build/native/examples/sim \
  >"$logs/real-boxes.native.log" 2>&1 || true
kzo_wine_run 120 "$KZO_WINE_ROOT/scenarios/real-boxes-bench/gaugebench.exe" run "$(kzo_wine_path examples/commands.scenario)" \
  --sim-root "$listen_root" --real-boxes 2>&1 | tr -d '\r' >"$logs/real-boxes.wine.log" || true
"$compare" boxes "$logs/real-boxes.native.log" "$repo/build/native/src" "$repo/build/native/examples/sim" \
  >"$logs/real-boxes.native.boxes"
"$compare" boxes "$logs/real-boxes.wine.log" "$(kzo_wine_path "$KZO_WINE_ROOT/scenarios/real-boxes-bench")" "$listen_root" \
  >"$logs/real-boxes.wine.boxes"
if "$compare" summary "$logs/real-boxes.wine.log" >/dev/null && [ -s "$logs/real-boxes.wine.boxes" ] &&
   cmp -s "$logs/real-boxes.native.boxes" "$logs/real-boxes.wine.boxes"; then
  printf 'PASS %-32s %s\n' bench-real-boxes "$("$compare" summary --brief "$logs/real-boxes.wine.log"), the native bench's boxes"
else
  printf 'FAIL %-32s %s\n' bench-real-boxes "$("$compare" summary "$logs/real-boxes.wine.log")"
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
major=$KZO_SIMCONNECT_VERSION_MAJOR minor=$KZO_SIMCONNECT_VERSION_MINOR
build=$KZO_SIMCONNECT_VERSION_BUILD revision=$KZO_SIMCONNECT_VERSION_REVISION
assembly_cases=(
  "none                                  -                      absent"
  "$KZO_SIMCONNECT_VERSION                $KZO_SIMCONNECT_TOKEN  installed"
  "$major.$minor.62615.$revision          $KZO_SIMCONNECT_TOKEN  installed"
  "$major.$minor.$((build - 1)).$revision  $KZO_SIMCONNECT_TOKEN  absent"
  "$major.$((minor + 1)).$build.$revision  $KZO_SIMCONNECT_TOKEN  absent"
  "$KZO_SIMCONNECT_VERSION                0123456789abcdef       absent"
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
ran=$((ran + 1))
problems=()
kzo_suite_unpack_release
if [ -n "$top" ]; then
  kzo_wine_remove_simconnect
  for scenario in commands example; do
    (cd "$top" && kzo_wine_run 300 ./gaugebench.exe run "$scenario.scenario") 2>&1 | tr -d '\r' >"$logs/release-$scenario.log" || true
    summary=$("$compare" summary "$logs/release-$scenario.log") || problems+=("$scenario.scenario: $summary")
  done
  (cd "$top" && kzo_wine_run 60 ./gaugebench.exe --version) 2>&1 | tr -d '\r' >"$logs/release-version.log" || true
  grep -q "^gaugebench $version\$" "$logs/release-version.log" || problems+=("--version: no \"gaugebench $version\"")
  grep -q "kzo_fsx_xml_sound.gau (file version $version.0, 32-bit Windows)\$" "$logs/release-version.log" ||
    problems+=("--version: no module file version $version.0")
  cp build/native/src/kzo_fsx_xml_sound.gau "$unpacked/linux.gau"
  rc=0
  (cd "$top" && kzo_wine_run 60 ./gaugebench.exe check --gauge ../linux.gau) >"$logs/release-foreign.log" 2>&1 || rc=$?
  { [ "$rc" = 2 ] && grep -q 'is a Linux module (ELF shared object), which this bench cannot load' "$logs/release-foreign.log"; } ||
    problems+=("a Linux module: exit $rc, $(head -n 1 "$logs/release-foreign.log")")
fi
if [ ${#problems[@]} -eq 0 ]; then
  printf 'PASS %-32s %s\n' release-zip "unpacked, commands.scenario: $("$compare" summary --brief "$logs/release-commands.log"), example.scenario: $("$compare" summary --brief "$logs/release-example.log")"
else
  printf 'FAIL %-32s %s\n' release-zip "$(IFS=';'; echo "${problems[*]}")"
  grep -h '^FAILED' "$logs/release-commands.log" "$logs/release-example.log" | head -n 20 | sed 's/^/     /' || true
  failed+=(release-zip)
fi

# Every bench command of the unpacked release's README and docs, word for word, in its folder on
# the Windows bench (the cookbook's Try one steps for each recipe; C:\FSX of the docs is made in
# the prefix as a simulator holding the example aircraft, also as "My Plane").
kzo_suite_doc_commands doc-commands "${top:-}" "${top:-}/gaugebench.exe"
rm -rf "$KZO_WINE_PREFIX/drive_c/FSX"

# compare NAME WINDOWS_OUTPUT POSIX_OUTPUT KNOWN: the two dumps line by line (a line is a query,
# " -> ", the answer); queries listed in KNOWN are left out, but must still differ. compare_tool
# lists every difference, then the tally.
compare() {
  local name=$1 windows=$2 posix=$3 known=$4
  ran=$((ran + 1))
  local report=$logs/$name.diff rc=0
  "$compare" dumps "$windows" "$posix" "$known" >"$report" 2>&1 || rc=$?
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
# A gauge of 1 MiB is made here rather than kept in the repository.
big=$KZO_WINE_ROOT/xml-big
mkdir -p "$big"
awk 'BEGIN { print "<Gauge Name=\"one_mib\">\n  <Update>"
  for (i = 0; i < 17000; ++i) printf "    (L:switch_%d, bool) if{ 1 (&gt;L:click_%d, number) }\n", i, i
  print "  </Update>\n</Gauge>" }' >"$big/size_1m.xml"
for row in "xml-corpus tests/wine/data/xml" "xml-gauges tests/tools/data/xml" "xml-gauge-corpus tests/tools/data/xml/corpus" \
  "xml-big $big"; do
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
