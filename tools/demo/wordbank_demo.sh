#!/bin/bash
# The memory editor's demo: installs WordBank_V3 with the sample PLC files
# (among them the display's internal devices, PLC type 24) into a fresh
# folder, starts the simulated display with words in its WD and WR areas and
# runs the program under Wine.
#   With a desktop (DISPLAY set): the program opens for a person to use.
#   Without one: under Xvfb, a sheet of WD and WR items is built through the
#   device entry, read, values typed and written, and the list and the
#   words the display then holds are printed.
# Expects the win64 build in build/win64.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

# shellcheck source=demo_session.sh
source "$ROOT/tools/demo/demo_session.sh"
demo_start wbkdemo.exe

if [ "$HEADLESS" -eq 0 ]; then
  echo "== running WordBank_V3: click a Device cell to add items, then Read or Write"
  wine_run "$PROGRAM\\WordBank_V3.exe"
  exit 0
fi

MAIN="WordBank_V3"
ENTRY="Device Entry"
LIST=1100
# The words the display holds in an area from an address, one a line:
# "WD0100 = 0xBEEF" (the display's reply is "ok" and the words in hex).
words() {
  local area=$1 address=$2
  wine_run "$BIN/wbkdemo.exe" words "${ZD_DISPLAY##*:}" "$@" | tr -d '\r' |
    awk -v area="${area^^}" -v address="$address" '$1 != "ok" { print "the display answered: " $0; exit 1 }
      { for (i = 2; i <= NF; ++i) printf "%s%04d = 0x%s\n", area, address + i - 2, $i }'
}
# The sheet's rows under the list's column headings.
sheet() {
  zd list "$MAIN" $LIST | head -3 | awk -F'\t' 'NR == 1 { printf "%-8s %-8s %s\n", "Device", "Value", "Format" }
    { printf "%-8s %-8s %s\n", $1, $2, $3 }'
}
# Waits until the transfer has ended: Read is enabled again.
wait_transfer() {
  sleep 0.5
  for _ in $(seq 200); do
    [ "$(zd enabled "$MAIN" 1002 2>/dev/null)" = 1 ] && break
    sleep 0.1
  done
}

echo "== running WordBank_V3 under Xvfb"
wine_run "$PROGRAM\\WordBank_V3.exe" &
zd wait "$MAIN" 30000 >/dev/null
echo "== building a sheet: WD0100 (HEX), WD0101 (DEC), WH064 (HEX, area WR)"
row=0
for item in "WD0100 0" "WD0101 1" "WH064 0"; do
  set -- $item
  zd cell "$MAIN" $LIST $row 0
  zd wait "$ENTRY" 10000 >/dev/null
  zd settext "$ENTRY" 1206 "$1"
  zd select "$ENTRY" 1200 "$2"
  zd key "$ENTRY" 1206 13
  zd gone "$ENTRY" 10000
  row=$((row + 1))
done
echo "== Read"
zd click "$MAIN" 1002
wait_transfer
sheet
echo "== typing BEEF into WD0100 and 77 into WD0101, Write"
zd cell "$MAIN" $LIST 0 1
zd type "$MAIN" $LIST BEEF
zd cell "$MAIN" $LIST 1 1
zd type "$MAIN" $LIST 77
zd click "$MAIN" 1001
wait_transfer
sheet
echo "== the words the display now holds"
words wd 100 2
words wr 100 1
zd close "$MAIN" || true
echo "== the memory editor read 3 items from the simulated display and wrote 2 (WD0100, WD0101)"
