#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan, UBSan) and runs the WAV reader's fuzz target for a
# bounded time from the committed seed corpus; any crash, leak, timeout or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${KZO_FUZZ_SECONDS:-30}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target wave_file_fuzz -- --no-print-directory -s

work="$PWD/build/fuzz/run/wave"
rm -rf "$work"
mkdir -p "$work/corpus" "$work/tmp" "$work/findings"
cp tests/wave/fuzz/corpus/* "$work/corpus/"

status=0
TMPDIR="$work/tmp" \
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  build/fuzz/tests/wave/fuzz/wave_file_fuzz "$work/corpus" \
    -max_total_time="$seconds" -max_len=20000 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/findings/" -print_final_stats=1 >"$work/fuzz.log" 2>&1 || status=$?

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/findings")" ]; then
  tail -n 60 "$work/fuzz.log" >&2
  echo "wave_file_fuzz: finding (exit $status); inputs in $work/findings, log in $work/fuzz.log" >&2
  exit 1
fi
grep -E '^stat::number_of_executed_units' "$work/fuzz.log" | sed 's/^/wave_file_fuzz: /'
echo "wave_file_fuzz: no findings in ${seconds} s"
