# Shared steps of the scripts that run the programs of the build under Wine
# against the simulated display (the demos, the benchmarks). Source it after
# setting ROOT to the checkout. It gives:
#   use_wine_prefix KIND       run every Windows program of the session in
#                              the Wine prefix build/KIND/wine-prefix (made
#                              on first use); call it first
#   wine_run PROGRAM ARGS...   run a Windows program (tools/wine-run: the
#                              suite's Wine settings)
#   session_folder             make $WORK, a folder removed at exit, and
#                              $WIN_WORK, its Windows name
#   start_display IMAGE ARGS.. start the simulated display on a free port and
#                              export ZD_DISPLAY once it listens; the Wine
#                              build, or the program DISPLAYSIM names (a
#                              host build, given a host path to IMAGE)
#   stop_display               stop it
#   zd ARGS...                 drive a window through zdauto
#   display_control TEXT       send a control text to the simulated display
#                              and print its reply
#   median                     the median of the numbers on standard input
# and for the benchmarks:
#   bench_session ARGS...      called with the script's arguments: runs the
#                              script again under Xvfb when there is no
#                              display, then takes the prefix of the
#                              benchmarks, makes the session folder and
#                              takes the bench build's native simulated
#                              display; RUNS is ZD_BENCH_RUNS (default 3),
#                              BAUD the pace of the display's line (bit/s).
#                              The display gets an empty X resource
#                              database: without one, Xlib looks for its
#                              resource files again at every lookup, a
#                              cost no user's desktop has
#   install_program INSTALLER EXE ARGS...
#                              install a program into the session folder
#                              with an installer of the win64 build (given
#                              the folder and ARGS; PLCFiles and display.img
#                              land in the session folder)
#   start_program              start EXE of it in the background; call it
#                              directly (not in a subshell) so that $! is
#                              the program's own process
#   startup_seconds EXE TITLE [ARGS...]
#                              start EXE (with ARGS) from the bare program
#                              (already running, so that no launcher's own
#                              start is timed), print the seconds until its
#                              main window TITLE is there, then close it
#   fill_plc_folder SAMPLE N   copy SAMPLE into PLCFiles until it holds N
#                              .DVC files
#   startup_figure NAME TITLE ASIDE BASE
#                              print figure NAME: the start-up time (to the
#                              main window TITLE) that the files of PLCFiles
#                              matching ASIDE add, against the time they add
#                              to the start-up of a bare program that opens,
#                              reads and closes every .DVC file there before
#                              it shows its window, timed alike; measured in
#                              turns with them and without them (BASE says
#                              what is left), 20 x RUNS turns; the time
#                              they add is taken within each turn; a
#                              start-up that the files do not lengthen is
#                              a failed measurement, not a figure
#   line_bytes                 the bytes of requests and answers the display
#                              has counted on its line
#   display_count CODE         the requests of frame command CODE (or "text")
#                              the display has heard
#   bare_exchanges COUNT WORDS the bare program's COUNT word reads of WORDS
#                              words from the display: prints "<seconds
#                              over their wire time> <CPU share in %>"
#   wire_seconds BYTES         the time BYTES take on the line at BAUD with a
#                              start and a stop bit
#   cpu_seconds PID            user and system time of a process in seconds
# At exit the display is stopped and the programs of the session's prefix
# are ended. That prefix is the session kind's own, never the one of
# tools/wine-run that a user starts programs in by hand.

BIN=$ROOT/build/win64/bin
SIM_PID=""
WORK=""

use_wine_prefix() {
  export ZD_WINEPREFIX=$ROOT/build/$1/wine-prefix
  mkdir -p "$ZD_WINEPREFIX"
}

wine_run() { "$ROOT/tools/wine-run" "$@"; }

zd() { wine_run "$BIN/zdauto.exe" "$@" | tr -d '\r'; }

session_cleanup() {
  stop_display
  [ -n "${ZD_WINEPREFIX:-}" ] && { WINEPREFIX=$ZD_WINEPREFIX wineserver -k 2>/dev/null || true; }
  [ -n "$WORK" ] && rm -rf "$WORK"
}
trap session_cleanup EXIT

session_folder() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/zd-session.XXXXXX")
  WIN_WORK=$(wine_run winepath -w "$WORK" 2>/dev/null | tr -d '\r')
}

start_display() {
  if [ -n "${DISPLAYSIM:-}" ]; then
    "$DISPLAYSIM" "$@" --port 0 >"$WORK/display.out" 2>&1 &
  else
    wine_run "$BIN/displaysim.exe" "$@" --port 0 >"$WORK/display.out" 2>&1 &
  fi
  SIM_PID=$!
  local port=""
  for _ in $(seq 300); do
    port=$(sed -n 's/^port \([0-9]*\).*/\1/p' "$WORK/display.out" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "the simulated display did not start:" >&2
    cat "$WORK/display.out" >&2
    return 1
  fi
  export ZD_DISPLAY="127.0.0.1:$port"
}

stop_display() {
  if [ -n "$SIM_PID" ]; then
    kill "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
  fi
  SIM_PID=""
}

display_control() {
  local text=$1 length
  exec 3<>"/dev/tcp/${ZD_DISPLAY%:*}/${ZD_DISPLAY#*:}"
  printf 'C\x00\x00\x00'"$(printf '\\x%02x' "${#text}")"'%s' "$text" >&3
  length=$(head -c 5 <&3 | od -An -tu1 | awk '{ print $2 * 16777216 + $3 * 65536 + $4 * 256 + $5 }')
  head -c "$length" <&3
  exec 3<&-
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bench_session() {
  # Xvfb resets itself when its last client leaves, and a reset drops the
  # root window's properties: without -noreset the resource database set
  # below is gone as soon as xprop disconnects, and every resource lookup
  # of Xlib reads its files again (an uname and two failed opens each, some
  # hundreds whenever a program makes or destroys a dialog).
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
  fi
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER '! no resources'
  if ! xprop -root RESOURCE_MANAGER | grep -q 'no resources'; then
    echo "the display $DISPLAY dropped its resource database: start it with -noreset" >&2
  fi
  use_wine_prefix bench
  RUNS=${ZD_BENCH_RUNS:-3}
  BAUD=115200
  DISPLAYSIM=$ROOT/build/bench/bin/displaysim
  session_folder
}

install_program() {
  local installer=$1 exe=$2 folder
  shift 2
  folder=$(wine_run "$BIN/$installer" "$WIN_WORK" "$@" | tr -d '\r')
  PROGRAM_EXE="$folder\\$exe"
}

start_program() { "$ROOT/tools/wine-run" "$PROGRAM_EXE" & }

startup_seconds() {
  wine_run "$BIN/wine_floor.exe" startup "$@" | awk '$1 == "startup" { print $3 }'
}

fill_plc_folder() {
  local sample=$1 count=$2 have i=0
  have=$(find "$WORK/PLCFiles" -maxdepth 1 -name '*.DVC' | wc -l)
  while [ "$have" -lt "$count" ]; do
    i=$((i + 1))
    cp "$sample" "$WORK/PLCFiles/EXTRA_$i.DVC"
    have=$((have + 1))
  done
}

# The bare program's start-up, reading the files of PLCFiles first.
bare_startup_seconds() {
  local title="ZD bare start-up"
  startup_seconds "$WIN_FLOOR" "$title" window "$WIN_WORK\\PLCFiles" "$title"
}

startup_figure() {
  local name=$1 title=$2 aside=$3 base=$4
  mkdir -p "$WORK/aside"
  WIN_FLOOR=$(wine_run winepath -w "$BIN/wine_floor.exe" 2>/dev/null | tr -d '\r')
  # In turns: each turn times both programs with the files and without
  # them, and the figure takes the time the files add within a turn, so
  # that a change in the machine's load between turns falls on neither.
  for _ in $(seq $((20 * RUNS))); do
    echo "$(startup_seconds "$PROGRAM_EXE" "$title") $(bare_startup_seconds)" >>"$WORK/with.txt"
    # shellcheck disable=SC2086
    mv "$WORK/PLCFiles/"$aside "$WORK/aside/"
    echo "$(startup_seconds "$PROGRAM_EXE" "$title") $(bare_startup_seconds)" >>"$WORK/without.txt"
    mv "$WORK/aside/"* "$WORK/PLCFiles/"
  done
  paste -d ' ' "$WORK/with.txt" "$WORK/without.txt" | awk '{ print $1 - $3 }' >"$WORK/added.txt"
  paste -d ' ' "$WORK/with.txt" "$WORK/without.txt" | awk '{ print $2 - $4 }' >"$WORK/floor_added.txt"
  # The median of the time added in each turn (sixty turns with the default
  # three runs), for the program and for the bare program.
  awk -v a="$(cut -d ' ' -f 1 "$WORK/with.txt" | median)" -v b="$(cut -d ' ' -f 1 "$WORK/without.txt" | median)" \
      -v added="$(median <"$WORK/added.txt")" -v floor="$(median <"$WORK/floor_added.txt")" \
      -v name="$name" \
      -v base="$base" -v files="$(find "$WORK/PLCFiles" -maxdepth 1 -name '*.DVC' | wc -l)" '
    BEGIN {
      ratio = floor > 0 && added > 0 ? sprintf("%.3f", added / floor) : "unmeasured"
      printf "bench %s %s ratio goal <=1.2 (start-up %.3f s with %d .DVC files, %.3f s %s: %.3f s more;" \
        " the bare program started %.3f s later)\n", name, ratio, a, files, b, base, added, floor }'
}

line_bytes() { display_count bytes; }

display_count() { display_control "count $1" | sed -n 's/^ok //p'; }

bare_exchanges() {
  local count=$1 words=$2 before after floor
  before=$(line_bytes)
  floor=$(wine_run "$BIN/wine_floor.exe" exchanges "$ZD_DISPLAY" "$count" "$words" | tr -d '\r')
  after=$(line_bytes)
  awk -v floor="$floor" -v wire="$(wire_seconds "$((after - before))")" 'BEGIN {
    split(floor, f, " "); printf "%.4f %.3f\n", f[6] / wire, 100 * f[4] / f[6]
    printf "bare program: %.2f s against %.2f s of wire time\n", f[6], wire > "/dev/stderr" }'
}

wire_seconds() { awk -v b="$1" -v baud="$BAUD" 'BEGIN { printf "%.6f\n", b * 10 / baud }'; }

cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"; }
