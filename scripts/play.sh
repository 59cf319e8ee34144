#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in the repository's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUARRYTALE_TESTS=OFF -DQUARRYTALE_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target quarrytale
# The game keeps its worlds here; they are made on demand, never tracked.
mkdir -p worlds world_items
exec ./build-release/quarrytale
