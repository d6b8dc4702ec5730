#!/bin/bash
# Benchmarks of TrendSetup_V3 itself under Wine (not part of the test run):
#   read   a whole read of a 10,000-record, 8-channel buffer from the
#          simulated display paced at 115200 bit/s; prints the program's
#          time, the link's pure wire time and their ratio
#   start  start-up to the main window with 500 .DVC files in PLCFiles
# Expects the win64 build in build/win64. Usage: program_bench.sh [read|start]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN=$ROOT/build/win64/bin
WHAT=${1:-all}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${ZD_WINEPREFIX:-${TMPDIR:-/tmp}/zd-bench-wine-$(id -u)}"
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1 || true; wineserver -w; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zd-bench.XXXXXX")
SIM_PID=""
cleanup() {
  [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
WIN_WORK=$(winepath -w "$WORK" 2>/dev/null)
zd() { wine "$BIN/zdauto.exe" "$@" | tr -d '\r'; }
now() { date +%s.%N; }
MAIN="TrendSetup_V3"

mapfile -t SETUP < <(wine "$BIN/trenddemo.exe" "$WIN_WORK" 10000 8 | tr -d '\r')
PROGRAM=${SETUP[0]}
WIRE_BYTES=${SETUP[1]#wire-bytes }

if [ "$WHAT" = all ] || [ "$WHAT" = read ]; then
  wine "$BIN/displaysim.exe" "$WIN_WORK\\display.img" --port 0 --baud 115200 --lifetime 900 >"$WORK/display.out" 2>&1 &
  SIM_PID=$!
  PORT=""
  for _ in $(seq 100); do
    PORT=$(sed -n 's/^port \([0-9]*\).*/\1/p' "$WORK/display.out" | head -1)
    [ -n "$PORT" ] && break
    sleep 0.1
  done
  export ZD_DISPLAY="127.0.0.1:$PORT"
  wine "$PROGRAM\\TrendSetup_V3.exe" &
  zd wait "$MAIN" 30000 >/dev/null
  START=$(now)
  zd click "$MAIN" 1000
  until [ "$(zd enabled "$MAIN" 1001 2>/dev/null)" = 1 ]; do sleep 0.05; done
  END=$(now)
  zd text "$MAIN" 1002
  zd close "$MAIN" || true
  kill "$SIM_PID" 2>/dev/null || true
  SIM_PID=""
  awk -v s="$START" -v e="$END" -v b="$WIRE_BYTES" 'BEGIN {
    t = e - s; w = b * 10 / 115200;
    printf "read 10000 x 8: program %.2f s, wire %.2f s (%d bytes at 115200 bit/s), ratio %.2f\n", t, w, b, t / w }'
  sleep 1
fi

if [ "$WHAT" = all ] || [ "$WHAT" = start ]; then
  PLC="$WORK/PLCFiles"
  SAMPLE=$(ls "$PLC"/*.DVC | head -1)
  for i in $(seq 1 497); do cp "$SAMPLE" "$PLC/EXTRA_$i.DVC"; done
  COUNT=$(ls "$PLC"/*.DVC | wc -l)
  wine cmd /c exit >/dev/null 2>&1 || true
  START=$(now)
  wine "$PROGRAM\\TrendSetup_V3.exe" &
  zd wait "$MAIN" 60000 >/dev/null
  END=$(now)
  zd close "$MAIN" || true
  awk -v s="$START" -v e="$END" -v n="$COUNT" 'BEGIN { printf "start-up to the main window with %d .DVC files: %.2f s\n", n, e - s }'
fi
