#!/bin/bash
# Benchmarks of TrendSetup_V3 itself under Wine (not part of the test run):
#   read   a whole read of a 10,000-record, 8-channel buffer from the
#          simulated display paced at 115200 bit/s; prints the program's
#          time, the link's pure wire time and their ratio
#   start  start-up to the main window with 500 .DVC files in PLCFiles
# Expects the win64 build in build/win64. Usage: program_bench.sh [read|start]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WHAT=${1:-all}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
# shellcheck source=../../tools/lib/wine-session.sh
source "$ROOT/tools/lib/wine-session.sh"
session_folder
now() { date +%s.%N; }
MAIN="TrendSetup_V3"

mapfile -t SETUP < <(wine_run "$BIN/trenddemo.exe" "$WIN_WORK" 10000 8 | tr -d '\r')
PROGRAM=${SETUP[0]}
WIRE_BYTES=${SETUP[1]#wire-bytes }

if [ "$WHAT" = all ] || [ "$WHAT" = read ]; then
  start_display "$WIN_WORK\\display.img" --baud 115200 --lifetime 900
  wine_run "$PROGRAM\\TrendSetup_V3.exe" &
  zd wait "$MAIN" 30000 >/dev/null
  START=$(now)
  zd click "$MAIN" 1000
  until [ "$(zd enabled "$MAIN" 1001 2>/dev/null)" = 1 ]; do sleep 0.05; done
  END=$(now)
  zd text "$MAIN" 1002
  zd close "$MAIN" || true
  stop_display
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
  wine_run cmd /c exit >/dev/null 2>&1 || true
  START=$(now)
  wine_run "$PROGRAM\\TrendSetup_V3.exe" &
  zd wait "$MAIN" 60000 >/dev/null
  END=$(now)
  zd close "$MAIN" || true
  awk -v s="$START" -v e="$END" -v n="$COUNT" 'BEGIN { printf "start-up to the main window with %d .DVC files: %.2f s\n", n, e - s }'
fi
