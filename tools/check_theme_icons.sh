#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_theme_icons.sh MAKE_ART_BINARY REPO_DIR
#
# The icons make_art draws for the desktop's icon theme: one PNG per size at
# NxN/apps/quarrytale.png, each exactly NxN, the same bytes on every run, the
# 32 px one the very pixels of the window icon, the bigger ones that icon with
# every pixel a sharp square (64, 128, 256) and no colour the window icon does
# not have (48 too): a blurry scaling would blend colours.
set -u
if [ $# -ne 2 ]; then
    echo "usage: check_theme_icons.sh MAKE_ART_BINARY REPO_DIR" >&2
    exit 2
fi
make_art=$1
window_icon=$2/assets/images/icon.png
tmp=$(mktemp -d "${TMPDIR:-/tmp}/check_theme_icons.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT

"$make_art" --theme-icons "$tmp/a" && "$make_art" --theme-icons "$tmp/b" || {
    echo "make_art --theme-icons failed"
    exit 1
}
status=0
made=$(cd "$tmp/a" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
want="128x128/apps/quarrytale.png 256x256/apps/quarrytale.png 32x32/apps/quarrytale.png 48x48/apps/quarrytale.png 64x64/apps/quarrytale.png "
if [ "$made" != "$want" ]; then
    echo "drawn: '$made', expected '$want'"
    status=1
fi
diff -r "$tmp/a" "$tmp/b" >/dev/null || {
    echo "two runs drew different bytes"
    status=1
}
convert "$window_icon" -depth 8 "rgba:$tmp/design.rgba" || exit 1
for size in 32 48 64 128 256; do
    icon=$tmp/a/${size}x${size}/apps/quarrytale.png
    [ -f "$icon" ] || continue
    got=$(identify -format '%wx%h' "$icon")
    [ "$got" = "${size}x${size}" ] || {
        echo "${size}x${size} icon is $got"
        status=1
        continue
    }
    convert "$icon" -depth 8 "rgba:$tmp/$size.rgba" || exit 1
    python3 - "$tmp/design.rgba" "$tmp/$size.rgba" "$size" <<'PY' || status=1
import sys
design, icon, n = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), int(sys.argv[3])
px = lambda b, w, x, y: b[4 * (y * w + x):4 * (y * w + x) + 4]
colours = {design[i:i + 4] for i in range(0, len(design), 4)}
strange = {icon[i:i + 4] for i in range(0, len(icon), 4)} - colours
if strange:
    sys.exit(f"{n}x{n} icon has {len(strange)} colours the window icon does not have (blended?)")
if n % 32 == 0:
    k = n // 32
    bad = [(x, y) for y in range(n) for x in range(n) if px(icon, n, x, y) != px(design, 32, x // k, y // k)]
    if bad:
        sys.exit(f"{n}x{n} icon: {len(bad)} pixels are not their window icon pixel, first at {bad[0]}")
PY
done
exit $status
