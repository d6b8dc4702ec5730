#!/bin/bash
# Benchmarks of the automatic connection setting under Wine, through
# tqwin_call against the native simulated display, at an answer time-out of
# ZD_BENCH_TIMEOUT_MS (default 200):
#   failed   a full failed search: 2 probes, 9 silent, 2 for each of the
#            dialog's 9 candidates, every one waiting out the time-out, and
#            9 timer steps of 100 ms
#   row8     success at row 8 of the silent search: the first 10 probes
#            (2 probes and 8 silent candidates) go unanswered, the 11th is
#            answered and its candidate's settings stay
# Each against the same waits measured in the same run by a bare program
# (bench/wine/wine_floor.cpp): as many answer time-outs and timer steps.
# The display counts the probes it heard; when they are not the waits the
# figure divides by (a search that skipped or repeated candidates), or the
# settings are not row 8's, the figure says "mismatch".
# Each is run ZD_BENCH_RUNS times (default 3) and the median taken.
# Expects the win64 build (with its tests) in build/win64 and the bench
# preset's build in build/bench. Usage: autoset_bench.sh [failed|row8]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WHAT=${1:-all}
TIMEOUT_MS=${ZD_BENCH_TIMEOUT_MS:-200}
STEP_MS=100
PROBE=0x12

# shellcheck source=../../tools/lib/wine-session.sh
source "$ROOT/tools/lib/wine-session.sh"
bench_session "$@"
printf 'zd-display-image 1\nmodel 0x31\n' >"$WORK/display.img"
# The build folder as Windows programs see it, through the drive of the root.
WIN_BIN="Z:${BIN//\//\\}"
export ZD_DISPLAY_TIMEOUT_MS=$TIMEOUT_MS

# One call with these options and stored data bits against a display started
# with the further arguments, then the bare program's waits against a
# display that never answers. Prints "<ms in TqWinAutoSet> <ms of the
# waits> <probes heard> <settings after: baud parity bits>".
call_once() {
  local options=$1 bits=$2 timeouts=$3 steps=$4 line heard floor
  shift 4
  start_display "$WORK/display.img" --lifetime 900 "$@"
  line=$(wine_run "$BIN/tqwin_call.exe" "$WIN_BIN" 0 "$options" 0 "$bits" | tr -d '\r')
  heard=$(display_count "$PROBE")
  stop_display
  start_display "$WORK/display.img" --lifetime 900 --fault no-answer
  floor=$(wine_run "$BIN/wine_floor.exe" waits "$ZD_DISPLAY" "$timeouts" "$TIMEOUT_MS" "$steps" "$STEP_MS" | tr -d '\r')
  stop_display
  echo "$line; $floor; heard $heard" >&2
  awk -v line="$line" -v floor="$floor" -v heard="$heard" 'BEGIN {
    n = split(line, l, " "); for (i = 1; i < n; ++i) v[l[i]] = l[i + 1]
    split(floor, f, " ")
    printf "%d %.1f %d %s %s %s\n", v["leave"] - v["enter"], 1000 * (f[4] + f[8]), heard, v["baud"], v["parity"], v["bits"] }'
}

# Prints figure NAME from the runs in FILE: the median of the calls against
# their waits, or "mismatch" when a run heard other than PROBES probes, or
# ended with other settings than SETTINGS ("baud parity bits") when given.
# ANSWERED of the probes were answered, the others timed out.
search_figure() {
  local name=$1 file=$2 probes=$3 answered=$4 settings=${5:-} bad
  bad=$(awk -v probes="$probes" -v settings="$settings" '
    $3 != probes || (settings != "" && $4 " " $5 " " $6 != settings) {
      printf " run %d: %d probes heard, settings %s %s %s;", NR, $3, $4, $5, $6 }' "$file")
  if [ -n "$bad" ]; then
    echo "bench $name mismatch ratio goal <=1.1 (expected $probes probes${settings:+ and settings $settings};$bad)"
    return
  fi
  awk -v name="$name" -v ratio="$(awk '{ print $1 / $2 }' "$file" | median)" -v timeouts="$((probes - answered))" '
    { call += $1; waits += $2 }
    END {
      printf "bench %s %.3f ratio goal <=1.1 (median of %d runs: %.2f s against %.2f s of measured waits on average;" \
        " %d time-outs seen by the display)\n", name, ratio, NR, call / NR / 1000, waits / NR / 1000, timeouts }' "$file"
}

# Baud rate and parity vary: all nine candidates.
OPTIONS=10

if [ "$WHAT" = all ] || [ "$WHAT" = failed ]; then
  for _ in $(seq "$RUNS"); do call_once "$OPTIONS" 8 29 9 --fault no-answer; done >"$WORK/failed.txt"
  search_figure autoset_failed_search_vs_waits "$WORK/failed.txt" 29 0
fi

if [ "$WHAT" = all ] || [ "$WHAT" = row8 ]; then
  # Stored with 7 data bits; row 8 writes 8.
  for _ in $(seq "$RUNS"); do call_once "$OPTIONS" 7 10 0 --fault no-answer,times=10; done >"$WORK/row8.txt"
  search_figure autoset_row8_vs_waits "$WORK/row8.txt" 11 1 "7 0 8"
fi
