#!/bin/bash
# Runs the benchmarks of bench/list on the builds already there (preset
# bench and win64; `./dev bench` builds them first) and judges every figure
# line as it comes:
#   met     NAME VALUE UNIT  goal GOAL  [note]
#   MISSED  NAME VALUE UNIT  goal GOAL  [note]
# A figure is missed when its value is not a number (a check of the
# benchmark failed), its goal has no direction ("<=N" or ">=N"), or it is
# not among the figures bench/list gives its benchmark; a listed figure
# that was not printed is missed as well. Ends with
# "N met, N missed" (and the benchmarks that failed); fails unless nothing
# was missed or failed.
# Usage: bench/run_benchmarks.sh [PATTERN]  runs only the lines of bench/list
# that PATTERN (an extended regular expression) matches.
# Each benchmark's whole output is in build/bench/logs/, the figure lines
# of this run in build/bench/logs/figures.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PATTERN=${1:-}
LOGS=$ROOT/build/bench/logs
# How long each benchmark took last time, for the note before it.
DURATIONS=$ROOT/build/bench/durations
# The programs under Wine run in a prefix of the benchmarks' own.
export ZD_WINEPREFIX=$ROOT/build/bench/wine-prefix

# A benchmark's log is replaced when it runs again; the others stay.
mkdir -p "$LOGS"
touch "$DURATIONS"
: >"$LOGS/figures"
: >"$LOGS/verdicts"
trap 'WINEPREFIX=$ZD_WINEPREFIX wineserver -k 2>/dev/null || true' EXIT

# Figure lines on standard input, each printed with its verdict as it comes.
# mawk, the usual awk here, reads a pipe in blocks unless told to take each
# line as it comes.
AWK_LINES=()
awk -W version 2>&1 | grep -q mawk && AWK_LINES=(-W interactive)
# The argument: the figures the benchmark must print.
judge() {
  awk "${AWK_LINES[@]}" -v figures="$LOGS/figures" -v verdicts="$LOGS/verdicts" -v expected="$1" \
      -f "$ROOT/bench/judge_figures.awk"
}

run_one() {
  local kind=$1 what=$2 args=$3
  case "$kind" in
    host)   "$ROOT/build/bench/bin/$what" ;;
    win64)  "$ROOT/tools/wine-run" "$ROOT/build/win64/bin/$what.exe" ;;
    script)
      # shellcheck disable=SC2086
      "$ROOT/$what" $args ;;
    *)      echo "unknown kind $kind"; false ;;
  esac
}

last_duration() { awk -v what="$1" '$1 == what { s = $2 } END { print s }' "$DURATIONS"; }

failed=0
while read -r kind what rest <&3; do
  if [[ $rest != *:* ]]; then
    echo "!! bench/list gives $what no figures"
    failed=$((failed + 1))
    continue
  fi
  args=${rest%%:*}
  args=${args% }
  expected=${rest#*:}
  # Named by the whole path: both program benchmarks are program_bench.sh.
  log="$LOGS/${what//\//_}${args:+-${args// /-}}.log"
  took=$(last_duration "$what")
  case "$kind" in
    host) echo "== $what" ;;
    *) echo "== $what: the programs under Wine, ${took:+about $took s (the last run); }figures come as each part ends" ;;
  esac
  start=$SECONDS
  set +e
  # Every stage passes each line on at once: a figure shows as it comes.
  run_one "$kind" "$what" "$args" 2>&1 | tee "$log" | grep --line-buffered '^bench ' | judge "$expected"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ] || ! grep -q '^bench ' "$log"; then
    echo "!! $what failed (status $status), the end of $log:"
    tail -20 "$log"
    failed=$((failed + 1))
  else
    { grep -v "^$what " "$DURATIONS" || true; echo "$what $((SECONDS - start))"; } >"$DURATIONS.new"
    mv "$DURATIONS.new" "$DURATIONS"
  fi
done 3< <(grep -Ev '^[[:space:]]*(#|$)' "$ROOT/bench/list" | grep -E -- "${PATTERN:-.}")

met=$(grep -c '^met' "$LOGS/verdicts" || true)
missed=$(grep -c '^missed' "$LOGS/verdicts" || true)
failures=""
[ "$failed" -eq 0 ] || failures=", $failed benchmarks failed"
echo "$met met, $missed missed$failures (logs in build/bench/logs)"
[ "$missed" -eq 0 ] && [ "$failed" -eq 0 ]
