#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the game and starts it in the repository's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/preset_folder.sh
preset_folder_ready build-release
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
# The game keeps its worlds here; they are made on demand, never tracked.
mkdir -p worlds world_items
exec ./build-release/quarrytale
