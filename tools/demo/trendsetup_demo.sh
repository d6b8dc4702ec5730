#!/bin/bash
# The sampling reader's demo: installs TrendSetup_V3 with sample PLC files
# into a fresh folder, starts the simulated display with a display image
# (system file from the project's writer, a sampling buffer of four channels
# in a wrapped ring) and runs the program under Wine.
#   With a desktop (DISPLAY set): the program opens for a person to use.
#   Without one: under Xvfb, Read and Save are driven through zdauto and the
#   saved CSV file is printed and kept as build/demo/samples.csv.
# Expects the win64 build in build/win64.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

# shellcheck source=demo_session.sh
source "$ROOT/tools/demo/demo_session.sh"
demo_start trenddemo.exe
# The saved CSV stays in the build tree after the demo's folder is gone.
RESULT_DIR=$ROOT/build/demo
mkdir -p "$RESULT_DIR"

if [ "$HEADLESS" -eq 0 ]; then
  echo "== running TrendSetup_V3: press Read, then Save"
  wine_run "$PROGRAM\\TrendSetup_V3.exe"
  exit 0
fi

MAIN="TrendSetup_V3"
SAVE_TITLE="Save Sampling Data"
CSV_WIN="$WIN_WORK\\samples.csv"

echo "== running TrendSetup_V3 under Xvfb"
wine_run "$PROGRAM\\TrendSetup_V3.exe" &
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
cp "$WORK/samples.csv" "$RESULT_DIR/samples.csv"
echo "== $RESULT_DIR/samples.csv (code page 932, shown as UTF-8)"
iconv -f CP932 -t UTF-8 "$RESULT_DIR/samples.csv"
