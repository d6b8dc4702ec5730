#!/bin/bash
# Benchmarks of TrendSetup_V3 itself under Wine, against the native
# simulated display (so the figures measure the program, not Wine's sockets
# on both sides of the link):
#   read   a whole read of a 10,000-record, 8-channel buffer from a display
#          paced at 115200 bit/s, against the pure wire time of every byte
#          both ways as the display counted them, after taking off the 2 s
#          pause the program makes after ending the session; and the
#          program's CPU time during the read against its wall time
#   cancel Cancel pressed during the buffer read, to the end of the
#          transfer (the main window enabled again), the 2 s pause after
#          ending the session taken off as for the read
#   start  start-up to the main window with 500 .DVC files in PLCFiles,
#          against start-up with none
# Each is run ZD_BENCH_RUNS times (default 3) and the median taken.
# Expects the win64 build in build/win64 and the bench preset's build in
# build/bench. Usage: program_bench.sh [read|cancel|start]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WHAT=${1:-all}
SESSION_END_PAUSE=2
MAIN="TrendSetup_V3"
TRANSFER="Read from Display"
CANCEL=2

# shellcheck source=../../tools/lib/wine-session.sh
source "$ROOT/tools/lib/wine-session.sh"
bench_session "$@"
install_program trenddemo.exe TrendSetup_V3.exe 10000 8

# One read: prints "<read-to-wire ratio> <CPU share in %>".
read_once() {
  start_display "$WORK/display.img" --baud "$BAUD" --lifetime 900
  start_program
  local program=$! cpu_before cpu_after seconds bytes
  zd wait "$MAIN" 30000 >/dev/null
  cpu_before=$(cpu_seconds "$program")
  seconds=$(zd timeclick "$MAIN" 1000 "$MAIN" 1001)
  cpu_after=$(cpu_seconds "$program")
  bytes=$(line_bytes)
  zd close "$MAIN" || true
  wait "$program" 2>/dev/null || true
  stop_display
  awk -v t="$seconds" -v b="$bytes" -v wire="$(wire_seconds "$bytes")" -v c0="$cpu_before" -v c1="$cpu_after" \
      -v pause="$SESSION_END_PAUSE" 'BEGIN {
    printf "%.4f %.3f\n", (t - pause) / wire, 100 * (c1 - c0) / t
    printf "read: %.2f s, %d bytes on the line = %.2f s of wire time\n", t, b, wire > "/dev/stderr" }'
}

# Seconds from Cancel, a few seconds into the buffer read, to the end of the
# transfer; "never" when the program does not answer during the read.
cancel_once() {
  start_display "$WORK/display.img" --baud "$BAUD" --lifetime 900
  start_program
  local program=$!
  zd wait "$MAIN" 30000 >/dev/null
  zd click "$MAIN" 1000
  sleep 8
  if zd wait "$TRANSFER" 5000 >/dev/null 2>&1; then
    zd timeclick "$TRANSFER" "$CANCEL" "$MAIN" 0
  else
    echo never
  fi
  zd close "$MAIN" || true
  wait "$program" 2>/dev/null || true
  stop_display
}

if [ "$WHAT" = all ] || [ "$WHAT" = read ]; then
  for _ in $(seq "$RUNS"); do read_once; done >"$WORK/read.txt"
  echo "bench read_vs_wire $(cut -d' ' -f1 "$WORK/read.txt" | median) ratio goal <=1.02"
  echo "bench read_cpu_share $(cut -d' ' -f2 "$WORK/read.txt" | median) % goal <=0.5"
fi

if [ "$WHAT" = all ] || [ "$WHAT" = cancel ]; then
  for _ in $(seq "$RUNS"); do cancel_once; done >"$WORK/cancel.txt"
  if grep -q never "$WORK/cancel.txt"; then
    echo "bench cancel_to_end never ms goal <=50"
  else
    echo "bench cancel_to_end $(awk -v pause="$SESSION_END_PAUSE" '{ print ($1 - pause) * 1000 }' "$WORK/cancel.txt" | median) ms goal <=50"
  fi
fi

if [ "$WHAT" = all ] || [ "$WHAT" = start ]; then
  PLC="$WORK/PLCFiles"
  mkdir -p "$WORK/none"
  SAMPLES=("$PLC"/*.DVC)
  fill_plc_folder "${SAMPLES[0]}" 500
  wine_run cmd /c exit >/dev/null 2>&1 || true
  for _ in $(seq "$RUNS"); do startup_seconds "$MAIN"; done >"$WORK/start500.txt"
  mv "$PLC"/*.DVC "$WORK/none/"
  for _ in $(seq "$RUNS"); do startup_seconds "$MAIN"; done >"$WORK/start0.txt"
  mv "$WORK/none/"*.DVC "$PLC/"
  awk -v a="$(median <"$WORK/start500.txt")" -v b="$(median <"$WORK/start0.txt")" 'BEGIN {
    printf "start-up: %.2f s with 500 .DVC files, %.2f s with none\n", a, b > "/dev/stderr"
    printf "bench startup_500_dvc_vs_none %.3f ratio goal <=1.2\n", a / b }'
fi
