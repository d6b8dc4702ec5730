# Helpers of the program benchmarks (bench/*/program_bench.sh), sourced
# after tools/lib/wine-session.sh.

# User and system time of a process in seconds.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"; }

# Sends a control text to the simulated display and prints its reply.
display_control() {
  local text=$1 length
  exec 3<>"/dev/tcp/${ZD_DISPLAY%:*}/${ZD_DISPLAY#*:}"
  printf 'C\x00\x00\x00'"$(printf '\\x%02x' "${#text}")"'%s' "$text" >&3
  length=$(head -c 5 <&3 | od -An -tu1 | awk '{ print $2 * 16777216 + $3 * 65536 + $4 * 256 + $5 }')
  head -c "$length" <&3
  exec 3<&-
}
