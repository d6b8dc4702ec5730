#!/bin/bash
# The verdicts bench/judge_figures.awk gives, case by case: a figure line
# and the first word it must be printed with.
set -uo pipefail
JUDGE=$(dirname "$0")/../../bench/judge_figures.awk
failed=0
while IFS='|' read -r line expected; do
  got=$(printf '%s\n' "$line" | awk -f "$JUDGE" | awk '{ print $1 }')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line': expected '$expected', got '$got'"
    failed=1
  fi
done <<'CASES'
bench a 1.5 ratio goal <=2|met
bench a 2 ratio goal <=2|met
bench a 2.01 ratio goal <=2|MISSED
bench a 1.2e+03 MB/s goal >=200|met
bench a 0.19 ratio goal >=0.2|MISSED
bench a 0.2 ratio goal >=0.2|met
bench a 10 ratio goal <=9|MISSED
bench a 1.04 ratio goal <=1.1 (a note with <= and 9 inside)|met
bench a mismatch ratio goal <=1.1 (2 probes heard)|MISSED
bench a never ms goal <=50|MISSED
bench a 5 MB/s goal none|MISSED
bench a 5 MB/s goal 100|MISSED
bench a 5 MB/s goal <=|MISSED
bench a 5 MB/s limit <=9|MISSED
== not a figure|
CASES
# The note follows the figure unchanged.
note=$(echo 'bench a 1 ratio goal <=2 (1.0 s against 0.9 s)' | awk -f "$JUDGE")
case "$note" in
  *"goal <=2 "*" (1.0 s against 0.9 s)") ;;
  *) echo "FAIL: the note is not kept: '$note'"; failed=1 ;;
esac
# Against the figures bench/list gives a benchmark: one it does not list is
# missed, and one it lists that never came is missed at the end.
listed=$(printf 'bench a 1 ratio goal <=2\nbench b 1 ratio goal <=2\n' | awk -v expected="a c" -f "$JUDGE" |
         awk '{ print $1, $2 }' | tr '\n' ' ')
[ "$listed" = "met a MISSED b MISSED c " ] || { echo "FAIL: listed figures: got '$listed'"; failed=1; }
# A Windows program's line ends in CR LF; the goal still reads as a number.
crlf=$(printf 'bench a 1 ratio goal <=2\r\n' | awk -f "$JUDGE" | awk '{ print $1 }')
[ "$crlf" = met ] || { echo "FAIL: a CR LF line: expected 'met', got '$crlf'"; failed=1; }
exit $failed
