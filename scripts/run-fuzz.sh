#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan, UBSan) and runs each fuzz target for a bounded
# time from its committed seed corpus: the WAV reader, the configuration, command streams against a
# running module, and the XML gauge library (scripts and gauge files). Any crash, leak, timeout or
# sanitizer report fails. KZO_FUZZ_SECONDS sets every target's time.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(
  # name            binary                                       corpus                       seconds max_len [flags]
  "wave_file_fuzz   build/fuzz/tests/wave/fuzz/wave_file_fuzz     tests/wave/fuzz/corpus       30      20000"
  "config_fuzz      build/fuzz/tests/config/fuzz/config_fuzz      tests/config/fuzz/corpus     20      20000"
  # command streams reach further at full length from the start
  "command_fuzz     build/fuzz/tests/playback/fuzz/command_fuzz   tests/playback/fuzz/corpus   20      512 -len_control=0"
  "xml_gauge_fuzz   build/fuzz/tests/tools/xmlgauge/fuzz/xml_gauge_fuzz tests/tools/xmlgauge/fuzz/corpus 20      8192"
)

cmake --preset fuzz >/dev/null
# The whole preset, not only the targets: the module and the bench build there too.
cmake --build --preset fuzz -- --no-print-directory -s

failed=0
for row in "${targets[@]}"; do
  read -r name binary corpus seconds max_len flags <<<"$row"
  seconds="${KZO_FUZZ_SECONDS:-$seconds}"
  work="$PWD/build/fuzz/run/$name"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/tmp" "$work/findings"
  cp "$corpus"/* "$work/corpus/"

  status=0
  TMPDIR="$work/tmp" \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "$binary" "$work/corpus" \
      -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/findings/" -print_final_stats=1 ${flags:+"$flags"} >"$work/fuzz.log" 2>&1 || status=$?

  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/findings")" ]; then
    tail -n 60 "$work/fuzz.log" >&2
    echo "$name: finding (exit $status); inputs in $work/findings, log in $work/fuzz.log" >&2
    failed=1
    continue
  fi
  grep -E '^stat::number_of_executed_units' "$work/fuzz.log" | sed "s/^/$name: /"
  echo "$name: no findings in ${seconds} s"
done
exit "$failed"
