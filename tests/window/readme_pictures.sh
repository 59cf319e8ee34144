#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's pictures are what the game shows now: scripts/screenshots.sh makes them again
# into a scratch folder, and each must be docs/'s byte for byte. (After a change meant to be
# seen, scripts/screenshots.sh writes docs/ anew.)
#   readme_pictures.sh REPO BUILD
set -euo pipefail
[ $# = 2 ] || { echo "usage: readme_pictures.sh REPO BUILD" >&2; exit 2; }
out=$(mktemp -d "${TMPDIR:-/tmp}/quarrytale-readme-pictures.XXXXXX")
trap 'rm -rf "$out"' EXIT
bash "$1/scripts/screenshots.sh" "$2" "$out"
for picture in start-screen world; do
    cmp -s "$out/$picture.png" "$1/docs/$picture.png" || {
        echo "FAIL [readme_pictures]: docs/$picture.png is not what the game shows now (run scripts/screenshots.sh)"
        exit 1
    }
done
echo "[readme_pictures] passed: docs/start-screen.png and docs/world.png are the game's"
