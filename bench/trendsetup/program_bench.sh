#!/bin/bash
# Benchmarks of TrendSetup_V3 itself under Wine, against the native
# simulated display (so the figures measure the program, not Wine's sockets
# on both sides of the link):
#   read   a whole read of a 10,000-record, 8-channel buffer from a display
#          paced at 115200 bit/s, against the pure wire time of every byte
#          both ways as the display counted them, after taking off the pause
#          the program makes after ending the session (at most 2 s, and no
#          more than passed between the display hearing the end of the
#          session and the end of the read); and the program's CPU share
#          during the read against that of a bare program making the same
#          exchanges at the same pace (bench/wine/wine_floor.cpp)
#   cancel Cancel pressed during the buffer read, to the end of the
#          transfer (the main window enabled again), the pause after ending
#          the session taken off as for the read
#   start  the start-up time 500 .DVC files in PLCFiles add (start-up with
#          them less start-up with none) against the time a bare program
#          takes to open, read and close the same 500 files
# Each is run ZD_BENCH_RUNS times (default 3), the start-ups five times as
# often, and the median taken.
# Expects the win64 build in build/win64 and the bench preset's build in
# build/bench. Usage: program_bench.sh [read|cancel|start]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WHAT=${1:-all}
SESSION_END_PAUSE=2
END_SESSION=0x20
MAIN="TrendSetup_V3"
TRANSFER="Read from Display"
CANCEL=2

# shellcheck source=../../tools/lib/wine-session.sh
source "$ROOT/tools/lib/wine-session.sh"
bench_session "$@"
install_program trenddemo.exe TrendSetup_V3.exe 10000 8

# Clicks button ID of window TITLE and waits until control UNTIL of the main
# window is enabled, watching for the end of the session meanwhile. Prints
# "<seconds> <pause>": the seconds zdauto measured and the part of them that
# was the pause after ending the session (0 when the display never heard
# the end of the session).
timed_click_to_end() {
  local title=$1 id=$2 until=$3 interval=$4 watcher seconds finished ended
  rm -f "$WORK/watch.ready"
  watch_command "$END_SESSION" "$(display_count "$END_SESSION")" "$interval" >"$WORK/ended" &
  watcher=$!
  while [ ! -e "$WORK/watch.ready" ] && kill -0 "$watcher" 2>/dev/null; do sleep 0.01; done
  seconds=$(zd timeclick "$title" "$id" "$MAIN" "$until" 600000)
  finished=$EPOCHREALTIME
  # The display heard the end of the session before the window was enabled,
  # or never: then nothing is taken off.
  [ -s "$WORK/ended" ] || kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  ended=$(cat "$WORK/ended")
  awk -v t="$seconds" -v done="$finished" -v ended="${ended:-0}" -v pause="$SESSION_END_PAUSE" 'BEGIN {
    seen = ended > 0 ? done - ended : 0
    printf "%s %.4f\n", t, seen < 0 ? 0 : seen < pause ? seen : pause }'
}

# One read: prints "<read-to-wire ratio> <CPU share in %> <bare CPU share
# in %> <pause taken off>".
read_once() {
  start_display "$WORK/display.img" --baud "$BAUD" --lifetime 900
  start_program
  local program=$! cpu_before cpu_after timed bytes exchanges floor
  zd wait "$MAIN" 30000 >/dev/null
  cpu_before=$(cpu_seconds "$program")
  timed=$(timed_click_to_end "$MAIN" 1000 1001 0.05)
  cpu_after=$(cpu_seconds "$program")
  bytes=$(line_bytes)
  exchanges=$(display_count text)
  zd close "$MAIN" || true
  wait "$program" 2>/dev/null || true
  # The same number of word reads, of the size that makes the same bytes
  # on the line (a request of 18 bytes, a reply of 8 and 4 a word), from
  # the same display.
  floor=$(wine_run "$BIN/wine_floor.exe" exchanges "$ZD_DISPLAY" "$exchanges" \
            "$(( (bytes / exchanges - 26) / 4 ))" | tr -d '\r')
  stop_display
  echo "$floor" >&2
  awk -v timed="$timed" -v b="$bytes" -v wire="$(wire_seconds "$bytes")" -v c0="$cpu_before" -v c1="$cpu_after" \
      -v floor="$floor" 'BEGIN {
    split(timed, t, " "); split(floor, f, " ")
    busy = t[1] - t[2]
    printf "%.4f %.3f %.3f %.3f\n", busy / wire, 100 * (c1 - c0) / busy, 100 * f[4] / f[6], t[2]
    printf "read: %.2f s less a pause of %.2f s, %d bytes on the line = %.2f s of wire time\n", t[1], t[2], b, wire \
      > "/dev/stderr" }'
}

# Milliseconds from Cancel, a few seconds into the buffer read, to the end
# of the transfer, less the pause after ending the session; "never" when
# the program does not answer during the read.
cancel_once() {
  start_display "$WORK/display.img" --baud "$BAUD" --lifetime 900
  start_program
  local program=$!
  zd wait "$MAIN" 30000 >/dev/null
  zd click "$MAIN" 1000
  sleep 8
  if zd wait "$TRANSFER" 5000 >/dev/null 2>&1; then
    timed_click_to_end "$TRANSFER" "$CANCEL" 0 0.002 |
      awk '{ printf "%.1f\n", ($1 - $2) * 1000; printf "cancel: %.4f s less a pause of %.4f s\n", $1, $2 > "/dev/stderr" }'
  else
    echo never
  fi
  zd close "$MAIN" || true
  wait "$program" 2>/dev/null || true
  stop_display
}

if [ "$WHAT" = all ] || [ "$WHAT" = read ]; then
  for _ in $(seq "$RUNS"); do read_once; done >"$WORK/read.txt"
  echo "bench read_vs_wire $(cut -d' ' -f1 "$WORK/read.txt" | median) ratio goal <=1.02" \
       "(pause taken off $(cut -d' ' -f4 "$WORK/read.txt" | median) s)"
  awk -v share="$(cut -d' ' -f2 "$WORK/read.txt" | median)" -v bare="$(cut -d' ' -f3 "$WORK/read.txt" | median)" 'BEGIN {
    printf "bench read_cpu_share_vs_floor %.3f ratio goal <=1.2 (%.3f %% of the read against %.3f %% for a bare program)\n",
      share / bare, share, bare }'
fi

if [ "$WHAT" = all ] || [ "$WHAT" = cancel ]; then
  for _ in $(seq "$RUNS"); do cancel_once; done >"$WORK/cancel.txt"
  if grep -q never "$WORK/cancel.txt"; then
    echo "bench cancel_to_end never ms goal <=50"
  else
    echo "bench cancel_to_end $(median <"$WORK/cancel.txt") ms goal <=50"
  fi
fi

if [ "$WHAT" = all ] || [ "$WHAT" = start ]; then
  SAMPLES=("$WORK/PLCFiles"/*.DVC)
  fill_plc_folder "${SAMPLES[0]}" 500
  startup_figure startup_500_dvc_extra_vs_floor "$MAIN" '*.DVC' "with none"
fi
