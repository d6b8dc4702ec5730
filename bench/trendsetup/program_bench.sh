#!/bin/bash
# Benchmarks of TrendSetup_V3 itself under Wine, against the native
# simulated display (so the figures measure the program, not Wine's sockets
# on both sides of the link):
#   read   a whole read of a 10,000-record, 8-channel buffer from a display
#          paced at 115200 bit/s, less the program's pause after ending the
#          session (exactly 2 s, taken off when the display heard the end of
#          the session), over its wire time (every byte both ways as the
#          display counted them), against the same for a bare program
#          (bench/wine/wine_floor.cpp) making as many exchanges of the same
#          bytes with the same display in the same run: the program's own
#          cost over what any program under Wine pays. And the program's
#          CPU share during the read against the bare program's, which has
#          a window of its own as the program has
#   cancel Cancel pressed during the buffer read, to the end of the
#          transfer (the main window enabled again), less the pause after
#          ending the session: the time from the click until the display
#          heard the end of the session. Cancel is seen between exchanges,
#          so the limit is the wire time of one buffer exchange (the one
#          under way; its size measured on the display's line during the
#          read) and of the end-session exchange; the goal is that limit and
#          a margin of CANCEL_MARGIN_MS for the click and the window
#   start  the start-up time 500 .DVC files in PLCFiles add (start-up with
#          them less start-up with none) against the time they add to the
#          start-up of a bare program that opens, reads and closes them
#          before it shows its window, timed alike
# Each is run ZD_BENCH_RUNS times (default 3) and the median taken; the
# start-ups in twenty turns a run, the time the files add taken within
# each turn.
# Expects the win64 build in build/win64 and the bench preset's build in
# build/bench. Usage: program_bench.sh [read|cancel|start]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WHAT=${1:-all}
SESSION_END_PAUSE=2
END_SESSION=0x20
# The click reaching the dialog and the main window being enabled again,
# beyond the wire.
CANCEL_MARGIN_MS=10
# The end-session exchange on the line: a frame request without parameters
# (8 bytes) and its answer without data (9 bytes).
END_SESSION_BYTES=17
MAIN="TrendSetup_V3"
TRANSFER="Read from Display"
CANCEL=2

# shellcheck source=../../tools/lib/wine-session.sh
source "$ROOT/tools/lib/wine-session.sh"
bench_session "$@"
install_program trenddemo.exe TrendSetup_V3.exe 10000 8

# Clicks button ID of window TITLE and waits until control UNTIL of the main
# window is enabled. Prints "<seconds> <pause>": the seconds zdauto measured
# and the program's pause after ending the session within them (0 when the
# display never heard the end of the session).
timed_click_to_end() {
  local title=$1 id=$2 until=$3 ends seconds
  ends=$(display_count "$END_SESSION")
  seconds=$(zd timeclick "$title" "$id" "$MAIN" "$until" 600000)
  if [ "$(display_count "$END_SESSION")" -gt "$ends" ]; then
    echo "$seconds $SESSION_END_PAUSE"
  else
    echo "$seconds 0"
  fi
}

# One read: prints "<program over bare> <program over wire> <bare over
# wire> <CPU share in %> <bare CPU share in %> <pause taken off>".
read_once() {
  start_display "$WORK/display.img" --baud "$BAUD" --lifetime 900
  start_program
  local program=$! cpu_before cpu_after timed bytes exchanges bare
  zd wait "$MAIN" 30000 >/dev/null
  cpu_before=$(cpu_seconds "$program")
  timed=$(timed_click_to_end "$MAIN" 1000 1001)
  cpu_after=$(cpu_seconds "$program")
  bytes=$(line_bytes)
  exchanges=$(display_count text)
  zd close "$MAIN" || true
  wait "$program" 2>/dev/null || true
  # The same number of word reads, of the size that makes the same bytes
  # on the line (a request of 18 bytes, a reply of 8 and 4 a word), from
  # the same display.
  bare=$(bare_exchanges "$exchanges" "$(( (bytes / exchanges - 26) / 4 ))")
  stop_display
  awk -v timed="$timed" -v b="$bytes" -v wire="$(wire_seconds "$bytes")" -v c0="$cpu_before" -v c1="$cpu_after" \
      -v bare="$bare" 'BEGIN {
    split(timed, t, " "); split(bare, f, " ")
    busy = t[1] - t[2]
    printf "%.4f %.4f %.4f %.3f %.3f %.3f\n", busy / wire / f[1], busy / wire, f[1], 100 * (c1 - c0) / busy, f[2], t[2]
    printf "read: %.2f s less a pause of %.2f s, %d bytes on the line = %.2f s of wire time\n", t[1], t[2], b, wire \
      > "/dev/stderr" }'
}

# Cancel, a few seconds into the buffer read. Prints "<ms from the click to
# the display hearing the end of the session> <limit in ms> <bytes of a
# buffer exchange>"; "never" when the program does not answer during the
# read.
cancel_once() {
  start_display "$WORK/display.img" --baud "$BAUD" --lifetime 900
  start_program
  local program=$! b0 x0 timed
  zd wait "$MAIN" 30000 >/dev/null
  zd click "$MAIN" 1000
  sleep 7
  if zd wait "$TRANSFER" 5000 >/dev/null 2>&1; then
    # The size of a buffer exchange: the bytes over the exchanges of a
    # second of the read.
    b0=$(line_bytes); x0=$(display_count text)
    sleep 1
    local per=$(( ($(line_bytes) - b0) / ($(display_count text) - x0) ))
    timed=$(timed_click_to_end "$TRANSFER" "$CANCEL" 0)
    awk -v timed="$timed" -v per="$per" -v end="$END_SESSION_BYTES" -v baud="$BAUD" 'BEGIN {
      split(timed, t, " ")
      printf "%.1f %.1f %d\n", (t[1] - t[2]) * 1000, (per + end) * 10 / baud * 1000, per
      printf "cancel: %.4f s less a pause of %.4f s\n", t[1], t[2] > "/dev/stderr" }'
  else
    echo never
  fi
  zd close "$MAIN" || true
  wait "$program" 2>/dev/null || true
  stop_display
}

if [ "$WHAT" = all ] || [ "$WHAT" = read ]; then
  for _ in $(seq "$RUNS"); do read_once; done >"$WORK/read.txt"
  column() { cut -d' ' -f"$1" "$WORK/read.txt" | median; }
  echo "bench read_vs_bare $(column 1) ratio goal <=1.02 (over wire time: the program $(column 2)," \
       "a bare program $(column 3); pause taken off $(column 6) s)"
  awk -v share="$(column 4)" -v bare="$(column 5)" 'BEGIN {
    printf "bench read_cpu_share_vs_floor %.3f ratio goal <=1.2 (%.3f %% of the read against %.3f %% for a bare program)\n",
      share / bare, share, bare }'
fi

if [ "$WHAT" = all ] || [ "$WHAT" = cancel ]; then
  for _ in $(seq "$RUNS"); do cancel_once; done >"$WORK/cancel.txt"
  if grep -q never "$WORK/cancel.txt"; then
    echo "bench cancel_to_end never ms goal <=0 (the program did not answer during the read)"
  else
    # The goal from the median limit: the exchanges were the same each run.
    awk -v ms="$(cut -d' ' -f1 "$WORK/cancel.txt" | median)" -v limit="$(cut -d' ' -f2 "$WORK/cancel.txt" | median)" \
        -v per="$(cut -d' ' -f3 "$WORK/cancel.txt" | median)" -v end="$END_SESSION_BYTES" \
        -v margin="$CANCEL_MARGIN_MS" 'BEGIN {
      printf "bench cancel_to_end %.1f ms goal <=%.1f (limit %.1f ms: a buffer exchange of %d bytes and the %d bytes" \
        " of ending the session on the wire; margin %d ms)\n", ms, limit + margin, limit, per, end, margin }'
  fi
fi

if [ "$WHAT" = all ] || [ "$WHAT" = start ]; then
  SAMPLES=("$WORK/PLCFiles"/*.DVC)
  fill_plc_folder "${SAMPLES[0]}" 500
  startup_figure startup_500_dvc_extra_vs_floor "$MAIN" '*.DVC' "with none"
fi
