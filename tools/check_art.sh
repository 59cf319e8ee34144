#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_art.sh MAKE_ART_BINARY REPO_DIR [FOLDER]
#
# Redraws the art into a fresh folder and checks that it matches what is
# committed under REPO_DIR/assets/images, file for file and byte for byte.
# With FOLDER (sounds: MAKE_ART_BINARY is then make_sound), under
# REPO_DIR/assets/FOLDER instead.
# Prints one line per difference and exits 1 if there is any.
set -u

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: check_art.sh MAKE_ART_BINARY REPO_DIR [FOLDER]" >&2
    exit 2
fi
make_art=$1
committed=$2/assets/${3:-images}

if [ ! -d "$committed" ]; then
    echo "missing folder: $committed"
    exit 1
fi

fresh=$(mktemp -d "${TMPDIR:-/tmp}/check_art.XXXXXX") || exit 1
trap 'rm -rf "$fresh"' EXIT

if ! "$make_art" "$fresh"; then
    echo "$(basename "$make_art") failed"
    exit 1
fi

list_files() {
    (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

status=0
while IFS= read -r name; do
    if [ ! -f "$committed/$name" ]; then
        echo "not committed: $name"
        status=1
    elif ! cmp -s "$fresh/$name" "$committed/$name"; then
        echo "differs: $name"
        status=1
    fi
done < <(list_files "$fresh")

while IFS= read -r name; do
    if [ ! -f "$fresh/$name" ]; then
        echo "not made by $(basename "$make_art"): $name"
        status=1
    fi
done < <(list_files "$committed")

exit $status
