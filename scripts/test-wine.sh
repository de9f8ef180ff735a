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
# Windows bench (its copy for the scenario's host version, placed in a copy of the simulator
# folder as fsx.exe, so that the module finds the simulator where it runs) on the win32 module,
# with the substitute SimConnect installed as the assembly when the scenario wants it. Each must
# meet its expectations, and both must show the same message boxes once paths are normalised.
# Left out of that comparison: the start-up timer's plain message, which shows only when the
# first timer tick comes before the host's first update; on the bench under Wine that is a race
# in real time, in the native bench's host time it never is.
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
      if (box != "" && norm(box) !~ /^message box "[^"]*", answered OK: \| <modules>\\kzo_fsx_xml_sound\.gau$/) print norm(box)
      box = ""
    }
    BEGIN { mod = ENVIRON["KZO_MOD"]; sim = ENVIRON["KZO_SIM"]; gsub(/\//, "\\", mod); gsub(/\//, "\\", sim) }
    /^\[ *[0-9.]+ s\] message box / { flush(); box = $0; sub(/^\[[^]]*\] /, "", box); next }
    box != "" && /^              / { line = $0; sub(/^              /, "", line); box = box " | " line; next }
    { flush() }
    END { flush() }'
}

# KZO_WINE_SCENARIOS names other scenario files to run instead.
scenario_files=${KZO_WINE_SCENARIOS:-$(ls examples/*.scenario tests/scenarios/*.scenario 2>/dev/null || true)}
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
  bench=$programs/gaugebench_$version.exe
  if [ ! -x "$bench" ] || [ -z "$native_root" ] || [ ! -d "$native_root" ]; then
    ran=$((ran + 1)); failed+=("$name")
    printf 'FAIL %-32s no Windows bench for host version %s, or no simulator folder\n' "$name" "$version"
    continue
  fi
  work=$KZO_WINE_ROOT/scenarios/$(basename "$scenario" .scenario)
  rm -rf "$work"
  mkdir -p "$work"
  cp -r "$native_root" "$work/sim"
  cp "$bench" "$work/sim/fsx.exe"
  kzo_wine_remove_simconnect
  [ "$simconnect" = off ] || kzo_wine_install_simconnect build/win32/substitutes/simconnect/lib/SimConnect.dll
  ran=$((ran + 1))
  build/native/tools/gaugebench/gaugebench run "$scenario" --sim-root "$native_root" >"$logs/$name.native.log" 2>&1 || true
  KZO_WINE_CAPTURE=$(kzo_wine_paced "$logs/$name.raw") kzo_wine_run 300 "$work/sim/fsx.exe" run \
    "$(kzo_wine_path "$scenario")" --sim-root "$(kzo_wine_path "$work/sim")" 2>&1 | tr -d '\r' >"$logs/$name.wine.log" || true
  kzo_wine_remove_simconnect
  boxes "$logs/$name.native.log" "$repo/build/native/src" "$native_root" >"$logs/$name.native.boxes"
  boxes "$logs/$name.wine.log" "$(kzo_wine_path build/win32/src)" "$(kzo_wine_path "$work/sim")" >"$logs/$name.wine.boxes"
  native_summary=$(grep '^summary:' "$logs/$name.native.log" || echo "native: no summary")
  wine_summary=$(grep '^summary:' "$logs/$name.wine.log" || echo "wine: no summary")
  problems=()
  [[ $native_summary == *" 0 failed;"* ]] || problems+=("native: ${native_summary#summary: }")
  # The Windows bench's failures against the known differences of this scenario (see the list).
  known=$(awk -v f="$(basename "$scenario")" '$1 == f { print $2, $3 }' tests/wine/scenario_known_differences.txt)
  if [ -n "$known" ]; then
    failed_lines=$(sed -n 's/^FAILED at [^(]*(line \([0-9]*\)).*/\1/p' "$logs/$name.wine.log" | sort -u)
    unknown=() stale=() left=0
    for line in $failed_lines; do
      kind=$(awk -v l="$line" '$1 == l { print $2 }' <<<"$known")
      case $kind in differs) left=$((left + 1)) ;; *) unknown+=("$line") ;; esac
    done
    while read -r line kind; do
      if [ "$kind" = differs ] && ! grep -qx "$line" <<<"$failed_lines"; then stale+=("$line"); fi
    done <<<"$known"
    [ ${#stale[@]} -eq 0 ] || problems+=("wine: listed as known differences, but held: line ${stale[*]}")
    if [ ${#unknown[@]} -eq 0 ]; then
      total=$(sed -n 's/^summary: \([0-9]*\) expectations.*/\1/p' "$logs/$name.wine.log")
      wine_summary="summary: ${total:-?} expectations, 0 failed; $left known differences left out"
    fi
  fi
  [[ $wine_summary == *" 0 failed;"* ]] || problems+=("wine: ${wine_summary#summary: }")
  cmp -s "$logs/$name.native.boxes" "$logs/$name.wine.boxes" || problems+=("the message boxes differ")
  if [ ${#problems[@]} -eq 0 ]; then
    printf 'PASS %-32s both builds: %s\n' "$name" "${wine_summary#summary: }"
  else
    printf 'FAIL %-32s %s\n' "$name" "$(IFS=';'; echo "${problems[*]}")"
    grep -h '^FAILED' "$logs/$name.native.log" "$logs/$name.wine.log" | head -n 20 | sed 's/^/     /' || true
    diff "$logs/$name.native.boxes" "$logs/$name.wine.boxes" | sed 's/^/     /' || true
    failed+=("$name")
  fi
done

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
# assembly installed, the Windows bench runs the example aircraft's command-by-command scenario
# from there, tells its own version and the module's, and sends a Linux module to the Linux bench.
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
  (cd "$top" && KZO_WINE_CAPTURE=$(kzo_wine_paced "$logs/release.raw") kzo_wine_run 300 ./gaugebench.exe run commands.scenario) 2>&1 |
    tr -d '\r' >"$logs/release-run.log" || true
  grep -q '^summary: .* 0 failed;' "$logs/release-run.log" ||
    problems+=("commands.scenario: $(grep '^summary:' "$logs/release-run.log" || echo 'no summary')")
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
  printf 'PASS %-32s %s\n' release-zip "unpacked, commands.scenario: $(sed -n 's/^summary: \([^;]*\);.*/\1/p' "$logs/release-run.log")"
else
  printf 'FAIL %-32s %s\n' release-zip "$(IFS=';'; echo "${problems[*]}")"
  grep -h '^FAILED' "$logs/release-run.log" | head -n 20 | sed 's/^/     /' || true
  failed+=(release-zip)
fi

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
