#!/bin/bash
# Benchmarks of the automatic connection setting under Wine (not part of the
# test run), through tqwin_call and the simulated display:
#   failed   a full failed search: 2 probes, 9 silent, 2 for each of the
#            dialog's 9 candidates, every one at the answer time-out; printed
#            against the sum of its waits (29 time-outs and 9 timer steps)
#   row8     success at row 8 of the silent search: 2 probes and 8 silent
#            candidates time out first; printed against those 10 time-outs
# Expects the win64 build with its tests in build/win64.
# Usage: autoset_bench.sh [failed|row8] [answer-time-out-ms]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN=$ROOT/build/win64/bin
WHAT=${1:-all}
TIMEOUT_MS=${2:-200}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
# tools/wine-run makes the prefix on first use.
export ZD_WINEPREFIX="${ZD_WINEPREFIX:-${TMPDIR:-/tmp}/zd-bench-wine-$(id -u)}"
WINE=$ROOT/tools/wine-run

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zd-bench.XXXXXX")
SIM_PID=""
cleanup() {
  [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null || true
  WINEPREFIX=$ZD_WINEPREFIX wineserver -k 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
# A Unix path as Windows programs see it, through the drive of the root.
windows_path() { echo "Z:${1//\//\\}"; }
printf 'zd-display-image 1\nmodel 0x31\n' > "$WORK/display.img"

# Starts the display with the given arguments and points the library at it.
start_display() {
  [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null || true
  : >"$WORK/display.out"
  "$WINE" "$BIN/displaysim.exe" "$(windows_path "$WORK/display.img")" --port 0 --lifetime 900 "$@" \
    >"$WORK/display.out" 2>&1 &
  SIM_PID=$!
  local port=""
  for _ in $(seq 200); do
    port=$(sed -n 's/^port \([0-9]*\).*/\1/p' "$WORK/display.out" | head -1 || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  export ZD_DISPLAY="127.0.0.1:$port"
  export ZD_DISPLAY_TIMEOUT_MS=$TIMEOUT_MS
}

# Milliseconds inside TqWinAutoSet for one call: options, data bits stored.
call_ms() {
  local line
  line=$("$WINE" "$BIN/tqwin_call.exe" "$(windows_path "$BIN")" 0 "$1" 0 "$2" | tr -d '\r')
  echo "$line" >&2
  awk '{ for (i = 1; i < NF; ++i) { if ($i == "enter") e = $(i + 1); if ($i == "leave") l = $(i + 1) } print l - e }' <<<"$line"
}

if [ "$WHAT" = all ] || [ "$WHAT" = failed ]; then
  start_display --fault no-answer
  MS=$(call_ms 10 8)
  awk -v m="$MS" -v t="$TIMEOUT_MS" 'BEGIN { w = 29 * t + 9 * 100;
    printf "full failed search at a %d ms answer time-out: %.2f s against %.2f s of waits (29 x %d ms + 9 x 100 ms), ratio %.2f\n",
           t, m / 1000, w / 1000, t, m / w > "/dev/stderr"
    printf "bench autoset_failed_search_vs_waits %.3f ratio goal none\n", m / w }'
fi

if [ "$WHAT" = all ] || [ "$WHAT" = row8 ]; then
  start_display --serial 7,8,0
  MS=$(call_ms 10 7)
  awk -v m="$MS" -v t="$TIMEOUT_MS" 'BEGIN { w = 10 * t;
    printf "success at row 8 of the silent search at a %d ms answer time-out: %.2f s against %.2f s of waits (10 x %d ms), ratio %.2f\n",
           t, m / 1000, w / 1000, t, m / w > "/dev/stderr"
    printf "bench autoset_row8_vs_waits %.3f ratio goal none\n", m / w }'
fi
