#!/bin/sh
# Runs a command and checks its exit status, and that its output (standard
# output and error together) matches every pattern (grep -E).
#   cli_expect.sh STATUS PATTERN... -- COMMAND [ARGUMENT...]
expected=$1
shift
patterns=""
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  patterns="$patterns
$1"
  shift
done
shift
out=$("$@" 2>&1)
status=$?
printf '%s\n' "$out"
if [ "$status" -ne "$expected" ]; then
  echo "exit status $status, expected $expected"
  exit 1
fi
printf '%s\n' "$patterns" | while IFS= read -r pattern; do
  [ -z "$pattern" ] && continue
  if ! printf '%s\n' "$out" | grep -qE -- "$pattern"; then
    echo "no line matches: $pattern"
    exit 1
  fi
done
