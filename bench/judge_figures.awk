# Judges the figure lines of the benchmarks,
#   bench NAME VALUE UNIT goal GOAL [note]
# printing each with its verdict as it comes ("met" or "MISSED", then the
# figure). GOAL is "<=N" or ">=N"; a goal without a direction, or a value
# that is not a number (a benchmark's check failed), is missed. Other lines
# are passed over. With -v figures=FILE each figure line is also appended to
# FILE, and with -v verdicts=FILE "met" or "missed" to that file.
# Windows programs end their lines with CR LF.
{ sub(/\r$/, "") }

function number(text) { return text ~ /^-?[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?$/ }

$1 == "bench" {
  if (figures != "")
    print >>figures
  name = $2; value = $3; unit = $4; goal = $6
  note = $0; sub(/^bench +[^ ]+ +[^ ]+ +[^ ]+ +goal +[^ ]+ */, "", note)
  direction = substr(goal, 1, 2); limit = substr(goal, 3); met = 0
  if ($5 != "goal" || !number(limit) || (direction != "<=" && direction != ">="))
    note = "(no directed goal) " note
  else if (!number(value))
    note = "(not measured) " note
  else
    met = direction == "<=" ? value + 0 <= limit + 0 : value + 0 >= limit + 0
  printf "%-6s %-38s %9s %-5s goal %-6s %s\n", met ? "met" : "MISSED", name, value, unit, goal, note
  if (verdicts != "")
    print (met ? "met" : "missed") >>verdicts
  fflush()
}
