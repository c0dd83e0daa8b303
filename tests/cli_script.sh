#!/bin/sh
# What the command-line test scripts share, sourced by them with their two
# arguments: the program, the demo library, a work folder removed at the
# end, and checks of a command's status and output (cli_expect.sh).
#   . cli_script.sh VELMORA SAMPLES_DIR
velmora=$1
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect() { # expect STATUS PATTERN -- COMMAND...
  want=$1 pattern=$2
  shift 3
  sh "$(dirname "$0")/cli_expect.sh" "$want" "$pattern" -- "$@" || fail "$*"
}
