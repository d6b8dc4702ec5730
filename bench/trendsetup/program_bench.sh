#!/bin/bash
# Benchmarks of TrendSetup_V3 itself under Wine, against the native
# simulated display (so the figures measure the program, not Wine's sockets
# on both sides of the link):
#   read   a whole read of a 10,000-record, 8-channel buffer from a display
#          paced at 115200 bit/s, against the pure wire time of every byte
#          both ways as the display counted them, after taking off the 2 s
#          pause the program makes after ending the session; and the
#          program's CPU time during the read against its wall time
#   start  start-up to the main window with 500 .DVC files in PLCFiles,
#          against start-up with none
# Each is run ZD_BENCH_RUNS times (default 3) and the median taken.
# Expects the win64 build in build/win64 and the host Release build in
# build/bench. Usage: program_bench.sh [read|start]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN=$ROOT/build/win64/bin
DISPLAYSIM=$ROOT/build/bench/bin/displaysim
WHAT=${1:-all}
RUNS=${ZD_BENCH_RUNS:-3}
BAUD=115200
SESSION_END_PAUSE=2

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
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# User and system time of a process in seconds.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"; }
MAIN="TrendSetup_V3"

PROGRAM=$(wine "$BIN/trenddemo.exe" "$WIN_WORK" 10000 8 | tr -d '\r')

# Sends a control text to the simulated display and prints its reply.
display_control() {
  local text=$1 header length
  exec 3<>"/dev/tcp/127.0.0.1/$PORT"
  printf 'C\x00\x00\x00'"$(printf '\\x%02x' "${#text}")"'%s' "$text" >&3
  header=$(head -c 5 <&3 | od -An -tu1)
  length=$(echo "$header" | awk '{ print $2 * 16777216 + $3 * 65536 + $4 * 256 + $5 }')
  head -c "$length" <&3
  exec 3<&-
}

start_display() {
  "$DISPLAYSIM" "$WORK/display.img" --port 0 --baud "$BAUD" --lifetime 900 >"$WORK/display.out" 2>&1 &
  SIM_PID=$!
  PORT=""
  for _ in $(seq 100); do
    PORT=$(sed -n 's/^port \([0-9]*\).*/\1/p' "$WORK/display.out" | head -1)
    [ -n "$PORT" ] && break
    sleep 0.1
  done
  [ -n "$PORT" ] || { cat "$WORK/display.out" >&2; exit 1; }
  export ZD_DISPLAY="127.0.0.1:$PORT"
}

stop_display() {
  kill "$SIM_PID" 2>/dev/null || true
  wait "$SIM_PID" 2>/dev/null || true
  SIM_PID=""
}

# One read: prints "<read-to-wire ratio> <CPU share in %>".
read_once() {
  start_display
  wine "$PROGRAM\\TrendSetup_V3.exe" &
  local program=$!
  zd wait "$MAIN" 30000 >/dev/null
  local cpu_before cpu_after seconds bytes
  cpu_before=$(cpu_seconds "$program")
  seconds=$(zd timeclick "$MAIN" 1000 1001)
  cpu_after=$(cpu_seconds "$program")
  bytes=$(display_control "count bytes" | sed -n 's/^ok //p')
  zd close "$MAIN" || true
  wait "$program" 2>/dev/null || true
  stop_display
  awk -v t="$seconds" -v b="$bytes" -v c0="$cpu_before" -v c1="$cpu_after" -v baud="$BAUD" \
      -v pause="$SESSION_END_PAUSE" 'BEGIN {
    wire = b * 10 / baud;
    printf "%.4f %.3f\n", (t - pause) / wire, 100 * (c1 - c0) / t
    printf "read: %.2f s, %d bytes on the line = %.2f s of wire time\n", t, b, wire > "/dev/stderr" }'
}

# Seconds from starting the program to its main window.
start_once() {
  local START END
  START=$(now)
  wine "$PROGRAM\\TrendSetup_V3.exe" &
  local program=$!
  zd wait "$MAIN" 60000 >/dev/null
  END=$(now)
  zd close "$MAIN" || true
  wait "$program" 2>/dev/null || true
  awk -v s="$START" -v e="$END" 'BEGIN { printf "%.4f\n", e - s }'
}

if [ "$WHAT" = all ] || [ "$WHAT" = read ]; then
  for _ in $(seq "$RUNS"); do read_once; done >"$WORK/read.txt"
  echo "bench read_vs_wire $(cut -d' ' -f1 "$WORK/read.txt" | median) ratio goal <=1.02"
  echo "bench read_cpu_share $(cut -d' ' -f2 "$WORK/read.txt" | median) % goal <=0.5"
fi

if [ "$WHAT" = all ] || [ "$WHAT" = start ]; then
  PLC="$WORK/PLCFiles"
  mkdir -p "$WORK/none"
  SAMPLES=("$PLC"/*.DVC)
  for i in $(seq 1 $((500 - ${#SAMPLES[@]}))); do cp "${SAMPLES[0]}" "$PLC/EXTRA_$i.DVC"; done
  wine cmd /c exit >/dev/null 2>&1 || true
  for _ in $(seq "$RUNS"); do start_once; done >"$WORK/start500.txt"
  mv "$PLC"/*.DVC "$WORK/none/"
  for _ in $(seq "$RUNS"); do start_once; done >"$WORK/start0.txt"
  mv "$WORK/none/"*.DVC "$PLC/"
  awk -v a="$(median <"$WORK/start500.txt")" -v b="$(median <"$WORK/start0.txt")" 'BEGIN {
    printf "start-up: %.2f s with 500 .DVC files, %.2f s with none\n", a, b > "/dev/stderr"
    printf "bench startup_500_dvc_vs_none %.3f ratio goal <=1.2\n", a / b }'
fi
