#!/bin/bash
# The sampling reader's demo: installs TrendSetup_V3 with sample PLC files
# into a fresh folder, starts the simulated display with a display image
# (system file from the project's writer, a sampling buffer of four channels
# in a wrapped ring) and runs the program under Wine.
#   With a desktop (DISPLAY set): the program opens for a person to use.
#   Without one: under Xvfb, Read and Save are driven through zdauto and the
#   saved CSV file is printed.
# Expects the win64 build in build/win64.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN=$ROOT/build/win64/bin

if [ -z "${DISPLAY:-}" ] && [ "${1:-}" != --headless ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --headless
fi
HEADLESS=0
[ "${1:-}" = --headless ] && HEADLESS=1

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${ZD_WINEPREFIX:-${TMPDIR:-/tmp}/zd-demo-wine-$(id -u)}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== creating the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zd-demo.XXXXXX")
SIM_PID=""
cleanup() {
  [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

WIN_WORK=$(winepath -w "$WORK" 2>/dev/null)
echo "== installing into $WORK"
PROGRAM=$(wine "$BIN/trenddemo.exe" "$WIN_WORK" | tr -d '\r')

echo "== starting the simulated display"
wine "$BIN/displaysim.exe" "$WIN_WORK\\display.img" --port 0 --lifetime 600 >"$WORK/display.out" 2>&1 &
SIM_PID=$!
PORT=""
for _ in $(seq 100); do
  PORT=$(sed -n 's/^port \([0-9]*\).*/\1/p' "$WORK/display.out" | head -1)
  [ -n "$PORT" ] && break
  sleep 0.1
done
if [ -z "$PORT" ]; then
  echo "the simulated display did not start:" >&2
  cat "$WORK/display.out" >&2
  exit 1
fi
export ZD_DISPLAY="127.0.0.1:$PORT"
echo "   display at $ZD_DISPLAY"

if [ "$HEADLESS" -eq 0 ]; then
  echo "== running TrendSetup_V3: press Read, then Save"
  wine "$PROGRAM\\TrendSetup_V3.exe"
  exit 0
fi

zd() { wine "$BIN/zdauto.exe" "$@" | tr -d '\r'; }
MAIN="TrendSetup_V3"
SAVE_TITLE="Save Sampling Data"
CSV_WIN="$WIN_WORK\\samples.csv"

echo "== running TrendSetup_V3 under Xvfb"
wine "$PROGRAM\\TrendSetup_V3.exe" &
zd wait "$MAIN" 30000 >/dev/null
echo "== Read"
zd click "$MAIN" 1000
for _ in $(seq 200); do
  [ "$(zd enabled "$MAIN" 1001 2>/dev/null)" = 1 ] && break
  sleep 0.1
done
zd text "$MAIN" 1002
zd list "$MAIN" 1003
echo "== Save"
zd click "$MAIN" 1001
zd wait "$SAVE_TITLE" 10000 >/dev/null
zd settext "$SAVE_TITLE" 1148 "$CSV_WIN"
zd click "$SAVE_TITLE" 1
for _ in $(seq 100); do
  [ -f "$WORK/samples.csv" ] && break
  sleep 0.1
done
zd close "$MAIN" || true
echo "== $WORK/samples.csv (code page 932, shown as UTF-8)"
iconv -f CP932 -t UTF-8 "$WORK/samples.csv"
