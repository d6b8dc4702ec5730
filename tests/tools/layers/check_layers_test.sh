#!/bin/bash
# check_layers_test.sh CHECK: runs the layer check on small trees made here.
# A tree whose includes all point down passes; each case below adds one file
# that breaks one rule to that tree, and the check must fail naming it.
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# put TREE PATH INCLUDE...: a source file with those includes; an include
# that starts with # is written as it stands, to try the other forms.
put() {
  local tree=$1 path=$2
  shift 2
  mkdir -p "$tree/$(dirname "$path")"
  : >"$tree/$path"
  for include in "$@"; do
    if [[ $include == '#'* ]]; then
      echo "$include" >>"$tree/$path"
    else
      echo "#include \"$include\"" >>"$tree/$path"
    fi
  done
}

trim() {
  sed -E 's/^[[:space:]]+|[[:space:]]+$//g' <<<"$1"
}

clean_tree() {
  local tree=$1
  put "$tree" platform/byte_cursor.h
  put "$tree" platform/ui/dialog.cpp platform/byte_cursor.h
  put "$tree" core/value_text.cpp platform/byte_cursor.h core/value_text.h
  put "$tree" plcinfo/devices/plc_info.cpp core/value_text.h plcinfo/devices/plc_info.h
  put "$tree" shell/display_link.cpp core/value_text.h platform/byte_cursor.h
  put "$tree" app/tool_app.cpp plcinfo/devices/plc_info.h shell/display_link.h
  put "$tree" trendsetup/read_command.cpp app/tool_app.h shell/display_link.h
  put "$tree" trendsetup/res/res_trd_enu.rc trendsetup/resource.h app/shared_dialogs.rci
  put "$tree" wordbank/wordbank_app.cpp app/tool_app.h wordbank/windows/memory_dlg.h
  put "$tree" wordbank/windows/memory_dlg.cpp wordbank/sheet/memory_item.h wordbank/resource.h
  put "$tree" wordbank/sheet/memory_item.cpp shell/display_link.h wordbank/plcform/editor_plc_info.h
  put "$tree" simulation/display/responder.cpp core/display_model.h platform/byte_cursor.h
  put "$tree" addons/autoset/tq_auto.cpp platform/tqwin_autoset.h addons/autoset/resource.h
  put "$tree" addons/filecopy/file_copy.cpp addons/filecopy/file_copy.h
  put "$tree" driver/bulk.cpp platform/driverfw/wdf.h driver/dispusb.h usbrequests/dispusb_requests.h
  put "$tree" usbrequests/dispusb_requests.h platform/byte_cursor.h
  put "$tree" usbaccess/device_search.cpp usbrequests/dispusb_requests.h platform/handles.h \
      '#include <windows.h>' '#include<platform/registry.h>' '#  include "usbaccess/zdusb.h"'
  put "$tree" core/number_table.inc platform/byte_cursor.h
  put "$tree" cardres/app.cpp cardres/resource.h platform/ui/app.h
  put "$tree" tools/automation/zdauto.cpp tools/automation/find_window.h
  put "$tree" tests/wordbank/memory_item_test.cpp wordbank/sheet/memory_item.h tools/automation/zdauto.h
  put "$tree" bench/sysfile/bench.cpp plcinfo/sysfile/system_data.h tests/support/sysfile_builder.h
}

# case name | file | include
cases='
platform above itself        | platform/resmodule.cpp           | shell/display_link.h
platform on program ids      | platform/langres/res_wbk_enu.rc  | wordbank/resource.h
core on the PLC layer        | core/language.cpp                | plcinfo/devices/plc_info.h
plcinfo on the display link  | plcinfo/sysfile/system_data.cpp  | shell/display_link.h
shell on the PLC layer       | shell/further_commands.cpp       | plcinfo/devices/plc_info.h
shell on the program base    | shell/transfer_dlg.cpp           | app/tool_app.h
app on a program             | app/about_dlg.cpp                | trendsetup/resource.h
a program on the other       | trendsetup/config_dlg.cpp        | wordbank/resource.h
the sheet on its windows     | wordbank/sheet/memory_item.cpp   | wordbank/windows/memory_dlg.h
simulation on the link       | simulation/display/server.cpp    | shell/frame_protocol.h
a library on the link        | addons/autoset/auto_set.cpp      | shell/comm_library.h
driver on its caller         | driver/ioctl.cpp                 | usbaccess/zdusb.h
usbaccess past the records   | usbaccess/usb_requests.cpp       | driver/dispusb.h
the records on the driver    | usbrequests/dispusb_requests.h   | driver/dispusb.h
an include with no space     | shell/transfer_dlg.cpp           | #include"app/tool_app.h"
an include in angle brackets | plcinfo/sysfile/system_data.cpp  | #include <shell/display_link.h>
an include from a fragment   | core/number_table.inc            | app/tool_app.h
an include from a .hpp       | core/value_table.hpp             | plcinfo/devices/plc_info.h
a fragment without a rule    | newroom/table.inc                | platform/byte_cursor.h
a climb out of the folder    | core/display_model.cpp           | ../shell/display_link.h
a room without a rule        | newroom/thing.cpp                | platform/byte_cursor.h
'

run() {
  local tree=$1 output status
  output=$("$check" "$tree" 2>&1)
  status=$?
  printf '%s\n' "$output"
  return "$status"
}

tree=$work/clean
clean_tree "$tree"
if ! output=$(run "$tree"); then
  echo "FAIL clean tree: the check refused it:"
  echo "$output"
  failures=$((failures + 1))
fi

n=0
while IFS='|' read -r name file include; do
  name=$(trim "$name")
  [ -n "$name" ] || continue
  file=$(trim "$file")
  include=$(trim "$include")
  n=$((n + 1))
  tree=$work/case$n
  clean_tree "$tree"
  put "$tree" "$file" "$include"
  if output=$(run "$tree"); then
    echo "FAIL $name: the check passed $file including $include"
    failures=$((failures + 1))
  elif ! grep -qF "$(dirname "$file")" <<<"$output"; then
    echo "FAIL $name: the check failed without naming $file:"
    echo "$output"
    failures=$((failures + 1))
  fi
done <<<"$cases"

echo "$failures failed"
[ "$failures" -eq 0 ]
