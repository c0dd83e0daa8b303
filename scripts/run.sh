#!/usr/bin/env bash
# Builds Velmora and starts it; extra arguments go to the program
# (for example: scripts/run.sh --data-dir samples).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build --target velmora -j"$(nproc)"
exec build/velmora "$@"
