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
