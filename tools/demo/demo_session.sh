# The start both demos share; source it from the demo's top level with ROOT
# set to the checkout. Without a desktop the demo runs again under Xvfb with
# --headless, and HEADLESS says which run this is (1 under Xvfb). It gives,
# besides what tools/lib/wine-session.sh gives:
#   demo_start INSTALLER   install the program with the build's INSTALLER
#                          into a fresh session folder ($PROGRAM: its Windows
#                          folder) and start the simulated display on the
#                          image the installer wrote there

if [ -z "${DISPLAY:-}" ] && [ "${1:-}" != --headless ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --headless
fi
HEADLESS=0
[ "${1:-}" = --headless ] && HEADLESS=1

# shellcheck source=../lib/wine-session.sh
source "$ROOT/tools/lib/wine-session.sh"
use_wine_prefix demo

demo_start() {
  session_folder
  echo "== installing the program with sample PLC files into a session folder (removed at the end)"
  PROGRAM=$(wine_run "$BIN/$1" "$WIN_WORK" | tr -d '\r')
  echo "== starting the simulated display"
  start_display "$WIN_WORK\\display.img" --lifetime 600
  echo "   display at $ZD_DISPLAY"
}
