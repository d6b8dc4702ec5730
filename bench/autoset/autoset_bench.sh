#!/bin/bash
# Benchmarks of the automatic connection setting under Wine, through
# tqwin_call against the native simulated display, at an answer time-out of
# ZD_BENCH_TIMEOUT_MS (default 200):
#   failed   a full failed search: 2 probes, 9 silent, 2 for each of the
#            dialog's 9 candidates, every one waiting out the time-out;
#            against the sum of its waits (29 time-outs and 9 timer steps
#            of 100 ms)
#   row8     success at row 8 of the silent search: 2 probes and 8 silent
#            candidates time out first; against those 10 time-outs
# Each is run ZD_BENCH_RUNS times (default 3) and the median taken.
# Expects the win64 build (with its tests) in build/win64 and the bench
# preset's build in build/bench. Usage: autoset_bench.sh [failed|row8]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WHAT=${1:-all}
TIMEOUT_MS=${ZD_BENCH_TIMEOUT_MS:-200}
STEP_MS=100

# shellcheck source=../../tools/lib/wine-session.sh
source "$ROOT/tools/lib/wine-session.sh"
bench_session "$@"
printf 'zd-display-image 1\nmodel 0x31\n' >"$WORK/display.img"
# The build folder as Windows programs see it, through the drive of the root.
WIN_BIN="Z:${BIN//\//\\}"
export ZD_DISPLAY_TIMEOUT_MS=$TIMEOUT_MS

# Milliseconds spent inside TqWinAutoSet by one call with these options and
# stored data bits, against a display started with the further arguments.
call_ms() {
  local options=$1 bits=$2 line
  shift 2
  start_display "$WORK/display.img" --lifetime 900 "$@"
  line=$(wine_run "$BIN/tqwin_call.exe" "$WIN_BIN" 0 "$options" 0 "$bits" | tr -d '\r')
  stop_display
  echo "$line" >&2
  awk '{ for (i = 1; i < NF; ++i) { if ($i == "enter") e = $(i + 1); if ($i == "leave") l = $(i + 1) } print l - e }' \
    <<<"$line"
}

# Baud rate and parity vary: all nine candidates.
OPTIONS=10

if [ "$WHAT" = all ] || [ "$WHAT" = failed ]; then
  for _ in $(seq "$RUNS"); do call_ms "$OPTIONS" 8 --fault no-answer; done >"$WORK/failed.txt"
  awk -v m="$(median <"$WORK/failed.txt")" -v t="$TIMEOUT_MS" -v s="$STEP_MS" 'BEGIN { w = 29 * t + 9 * s;
    printf "full failed search: %.2f s against %.2f s of waits\n", m / 1000, w / 1000 > "/dev/stderr"
    printf "bench autoset_failed_search_vs_waits %.3f ratio goal <=1.1\n", m / w }'
fi

if [ "$WHAT" = all ] || [ "$WHAT" = row8 ]; then
  # Stored with 7 data bits, the present settings fail; row 8 writes 8.
  for _ in $(seq "$RUNS"); do call_ms "$OPTIONS" 7 --serial 7,8,0; done >"$WORK/row8.txt"
  awk -v m="$(median <"$WORK/row8.txt")" -v t="$TIMEOUT_MS" 'BEGIN { w = 10 * t;
    printf "success at row 8: %.2f s against %.2f s of waits\n", m / 1000, w / 1000 > "/dev/stderr"
    printf "bench autoset_row8_vs_waits %.3f ratio goal <=1.1\n", m / w }'
fi
