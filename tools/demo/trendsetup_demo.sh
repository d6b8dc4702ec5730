#!/bin/bash
# The sampling reader's demo: installs TrendSetup_V3 with sample PLC files
# into a fresh folder, starts the simulated display with a display image
# (system file from the project's writer, a sampling buffer of four channels
# in a wrapped ring) and runs the program under Wine.
#   With a desktop (DISPLAY set): the program opens for a person to use.
#   Without one: under Xvfb, Read and Save are driven through zdauto, the
#   list and the saved CSV file are printed and the CSV is kept as
#   build/demo/samples.csv; a last line sums up what was read.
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
# Wine's own complaints (the file dialog looks at drive Z:) go to a log.
wine_run "$PROGRAM\\TrendSetup_V3.exe" 2>"$RESULT_DIR/program.log" &
zd wait "$MAIN" 30000 >/dev/null
echo "== Read"
zd click "$MAIN" 1000
for _ in $(seq 200); do
  [ "$(zd enabled "$MAIN" 1001 2>/dev/null)" = 1 ] && break
  sleep 0.1
done
records=$(zd text "$MAIN" 1002 | tr -dc 0-9)
# The list's columns: the record's number, then one a channel.
zd list "$MAIN" 1003 | awk -F'\t' 'NR == 1 { printf "%5s", "No."; for (i = 2; i <= NF; ++i) printf " %10s", "Channel " i - 2; print "" }
  { printf "%5s", $1; for (i = 2; i <= NF; ++i) printf " %10s", $i; print "" }' | tee "$WORK/list.txt"
channels=$(sed -n 2p "$WORK/list.txt" | awk '{ print NF - 1 }')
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
echo "== the saved CSV (code page 932, shown as UTF-8)"
iconv -f CP932 -t UTF-8 "$RESULT_DIR/samples.csv"
echo "== read $records records of $channels channels from the simulated display; the CSV is $RESULT_DIR/samples.csv"
