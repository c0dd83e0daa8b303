#!/usr/bin/env bash
# Checks that every C++ source of the project is laid out as .clang-format
# says; lists the files that are not (clang-format -i FILE mends one). Table
# rows of tests stay one a line between "// clang-format off" and "on".
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r -d '' file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted: %s\n' "${bad[@]}"
  exit 1
fi
echo "every source file is formatted"
