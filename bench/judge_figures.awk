# Judges the figure lines of the benchmarks,
#   bench NAME VALUE UNIT goal GOAL [note]
# printing each with its verdict as it comes ("met" or "MISSED", then the
# figure). GOAL is "<=N" or ">=N"; a goal without a direction, or a value
# that is not a number (a benchmark's check failed), is missed. Other lines
# are passed over. With -v figures=FILE each figure line is also appended to
# FILE, and with -v verdicts=FILE "met" or "missed" to that file.
# With -v expected="NAME ..." (the figures bench/list gives the benchmark),
# a figure that is not among them is missed, and at the end each of them
# that was not printed is missed too: a benchmark that stops early or
# renames a figure cannot leave it out of the count.
# Windows programs end their lines with CR LF.
BEGIN { listed = split(expected, wanted, " ") }

{ sub(/\r$/, "") }

function verdict(met, name, value, unit, goal, note) {
  printf "%-6s %-38s %9s %-5s goal %-6s %s\n", met ? "met" : "MISSED", name, value, unit, goal, note
  if (verdicts != "")
    print (met ? "met" : "missed") >>verdicts
  fflush()
}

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
  printed[name] = 1
  if (listed) {
    known = 0
    for (i = 1; i <= listed; ++i)
      known = known || wanted[i] == name
    if (!known) {
      note = "(not listed in bench/list) " note
      met = 0
    }
  }
  verdict(met, name, value, unit, goal, note)
}

END {
  for (i = 1; i <= listed; ++i)
    if (!(wanted[i] in printed))
      verdict(0, wanted[i], "-", "-", "-", "(not printed)")
}
