# The frame both Wine suites share (sourced, after scripts/wine-env.sh): the prefix started, a fresh
# log folder, and run/report, which print one PASS or FAIL line a program with the last line of
# its log (and its failed checks).

# kzo_suite_begin BUILD: the prefix up and stopped at exit; programs and module of that build tree.
kzo_suite_begin() {
  kzo_wine_prepare
  kzo_wine_start_server
  trap kzo_wine_stop EXIT
  programs=$1/tests/wine
  module=$(kzo_wine_path "$1/src/kzo_fsx_xml_sound.gau")
  logs=$KZO_WINE_ROOT/logs
  rm -rf "$logs"
  mkdir -p "$logs"
  failed=()
  ran=0
}

# run NAME SECONDS PROGRAM ARGS...: one Windows program; its log holds every check it made.
run() {
  local name=$1 seconds=$2
  shift 2
  local rc=0
  kzo_wine_run "$seconds" "$@" >"$logs/$name.log" 2>&1 || rc=$?
  report "$name" "$rc"
}

# report NAME EXIT: the PASS or FAIL line of a program, with the last line of its log.
report() {
  local name=$1 rc=$2
  ran=$((ran + 1))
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

# kzo_suite_unpack_release: the release zip unzipped into an empty folder, as a user gets it.
# Sets version, unpacked (the folder) and top (the release's own folder in it); when the zip cannot
# be unpacked, top is empty and problems has the reason.
kzo_suite_unpack_release() {
  version=$(sed -n 's/^project(kzo_fsx_xml_sound VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  local zip=$repo/build/win32/kzo_fsx_xml_sound-$version.zip
  unpacked=$KZO_WINE_ROOT/release
  top=
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  if (cd "$unpacked" && cmake -E tar xf "$zip"); then
    top=$unpacked/kzo_fsx_xml_sound-$version
  else
    problems+=("cannot unpack $zip")
  fi
}

# kzo_suite_sound SUFFIX: the sound scenario (it commands a tone through the module's variables
# and prints what the capture must hold) played in real time, then its capture measured.
kzo_suite_sound() {
  local suffix=$1
  KZO_WINE_CAPTURE=$(kzo_wine_paced "$logs/sound.raw") \
    run "sound-scenario$suffix" 120 "$programs/sound_scenario.exe" "$(kzo_wine_path "$KZO_WINE_ROOT/scenarios/sound")" "$module"
  ran=$((ran + 1))
  # shellcheck disable=SC2046
  if build/native/tests/wine/capture_levels "$logs/sound.raw" --reference -9.03 \
       $(sed -n 's/^expect \([^\r]*\).*/\1/p' "$logs/sound-scenario$suffix.log") >"$logs/sound-capture.log" 2>&1; then
    printf 'PASS %-32s %s\n' "sound-capture$suffix" "$(head -n 1 "$logs/sound-capture.log")"
  else
    printf 'FAIL %-32s %s\n' "sound-capture$suffix" "$(head -n 1 "$logs/sound-capture.log")"
    sed 's/^/     /' "$logs/sound-capture.log"
    failed+=("sound-capture$suffix")
  fi
}

# kzo_suite_doc_commands NAME RELEASE_FOLDER BENCH [FLAG...]: every bench command of the unpacked
# release's README and docs, word for word, in its folder (see tests/tools/doc_commands.cpp).
kzo_suite_doc_commands() {
  local name=$1 top=$2 bench=$3
  shift 3
  ran=$((ran + 1))
  if [ -n "$top" ] && [ -d "$top" ] &&
     build/native/tests/tools/doc_commands --windows "$@" --drive-c "$KZO_WINE_PREFIX/drive_c" --layout "$top" \
       --work "$logs/$name" "$top/README.md" "$top"/docs/*.md -- "$repo/scripts/wine-env.sh" run 300 \
       "$bench" >"$logs/$name.log" 2>&1; then
    printf 'PASS %-32s %s\n' "$name" "$(tail -n 1 "$logs/$name.log")"
  else
    printf 'FAIL %-32s %s\n' "$name" "$(tail -n 1 "$logs/$name.log" 2>/dev/null || echo 'no release folder')"
    grep -v '^PASS' "$logs/$name.log" 2>/dev/null | head -n 40 | sed 's/^/     /' || true
    failed+=("$name")
  fi
}
