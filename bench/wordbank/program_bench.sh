#!/bin/bash
# Benchmarks of WordBank_V3 itself under Wine, against the native simulated
# display:
#   transfer  a sheet of 1000 WD items read, then written, against a display
#             paced at 115200 bit/s; each over its wire time (every byte
#             both ways as the display counted them), against the same for
#             a bare program (bench/wine/wine_floor.cpp) making 1000
#             one-word reads from the same display in the same run: the
#             program's own cost over what Wine and the link take from any
#             program
#   start     the start-up time 500 .DVC files in PLCFiles add (start-up
#             with them less start-up with the three sample files alone:
#             the editor does not open without its type-24 file) against the
#             time they add to the start-up of a bare program that opens,
#             reads and closes the files of PLCFiles before it shows its
#             window, timed alike
# Each is run ZD_BENCH_RUNS times (default 3) and the median taken; the
# start-ups in twenty turns a run, the time the files add taken within
# each turn.
# Expects the win64 build in build/win64 and the bench preset's build in
# build/bench. Usage: program_bench.sh [transfer|start]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WHAT=${1:-all}
ITEMS=1000
MAIN="WordBank_V3"
ENTRY="Device Entry"
LIST=1100

# shellcheck source=../../tools/lib/wine-session.sh
source "$ROOT/tools/lib/wine-session.sh"
bench_session "$@"
install_program wbkdemo.exe WordBank_V3.exe

# The sheet: WD0000 and the 999 words after it, through one device entry
# (device field, its keypad button, the word count, then Enter).
build_sheet() {
  zd cell "$MAIN" $LIST 0 0
  zd wait "$ENTRY" 10000 >/dev/null
  zd settext "$ENTRY" 1206 WD0000
  zd settext "$ENTRY" 1207 "$ITEMS"
  zd key "$ENTRY" 1206 9
  zd key "$ENTRY" 1204 9
  zd key "$ENTRY" 1207 13
  zd gone "$ENTRY" 10000
}

# Seconds of one transfer (Read 1002 or Write 1001) over its wire time.
transfer_ratio() {
  local button=$1 before after seconds
  before=$(line_bytes)
  seconds=$(zd timeclick "$MAIN" "$button" "$MAIN" 0 600000)
  after=$(line_bytes)
  awk -v t="$seconds" -v b="$((after - before))" -v wire="$(wire_seconds "$((after - before))")" 'BEGIN {
    printf "%.4f\n", t / wire
    printf "%.2f s, %d bytes on the line = %.2f s of wire time\n", t, b, wire > "/dev/stderr" }'
}

# One run: prints "<read over wire> <write over wire> <bare program's over
# wire>".
transfer_once() {
  start_display "$WORK/display.img" --baud "$BAUD" --lifetime 900
  start_program
  local program=$!
  zd wait "$MAIN" 30000 >/dev/null
  build_sheet
  # The rows are filled while the list answers slowly: wait for the last.
  for _ in $(seq 100); do
    [ "$(zd list "$MAIN" $LIST 2>/dev/null | sed -n "${ITEMS}p" | cut -f1)" = WD0999 ] && break
    sleep 0.2
  done
  echo "$(transfer_ratio 1002) $(transfer_ratio 1001) $(bare_exchanges "$ITEMS" 1 | cut -d' ' -f1)"
  zd close "$MAIN" || true
  wait "$program" 2>/dev/null || true
  stop_display
}

if [ "$WHAT" = all ] || [ "$WHAT" = transfer ]; then
  for _ in $(seq "$RUNS"); do transfer_once; done >"$WORK/transfer.txt"
  # Each run's program against the bare program of that run.
  awk '{ print $1 / $3, $2 / $3, $1, $2, $3 }' "$WORK/transfer.txt" >"$WORK/transfer_vs_bare.txt"
  column() { cut -d' ' -f"$1" "$WORK/transfer_vs_bare.txt" | median; }
  bare=$(column 5)
  echo "bench wordbank_read_vs_bare $(column 1) ratio goal <=1.05 (over wire time: the program $(column 3), a bare program $bare)"
  echo "bench wordbank_write_vs_bare $(column 2) ratio goal <=1.05 (over wire time: the program $(column 4), a bare program $bare)"
fi

if [ "$WHAT" = all ] || [ "$WHAT" = start ]; then
  SAMPLES=("$WORK/PLCFiles"/*.DVC)
  fill_plc_folder "${SAMPLES[-1]}" 500
  startup_figure wordbank_startup_500_dvc_extra_vs_floor "$MAIN" 'EXTRA_*.DVC' "with the samples"
fi
