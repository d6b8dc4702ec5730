# Shared steps of the scripts that run the programs of the build under Wine
# against the simulated display (the demo, the program benchmarks). Source it
# after setting ROOT to the checkout. It gives:
#   wine_run PROGRAM ARGS...   run a Windows program (tools/wine-run: the
#                              suite's Wine settings, prefix made once)
#   session_folder             make $WORK, a folder removed at exit, and
#                              $WIN_WORK, its Windows name
#   start_display IMAGE ARGS.. start the simulated display on a free port and
#                              export ZD_DISPLAY once it listens; the Wine
#                              build, or the program DISPLAYSIM names (a
#                              host build, given a host path to IMAGE)
#   stop_display               stop it
#   zd ARGS...                 drive a window through zdauto
#   median                     the median of the numbers on standard input
# At exit the display is stopped and the prefix's programs are ended.

BIN=$ROOT/build/win64/bin
export ZD_WINEPREFIX="${ZD_WINEPREFIX:-${TMPDIR:-/tmp}/zd-wine-$(id -u)}"
SIM_PID=""
WORK=""

wine_run() { "$ROOT/tools/wine-run" "$@"; }

zd() { wine_run "$BIN/zdauto.exe" "$@" | tr -d '\r'; }

session_cleanup() {
  stop_display
  WINEPREFIX=$ZD_WINEPREFIX wineserver -k 2>/dev/null || true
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

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
