#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With "show_mining_progress": true in the settings file: the cell under the pointer (stone in
# the grass row, so that its 2 s of mining leave time to look) has a white outline, it shows
# dark cracks while the button is held and none after the release, and once it broke the hole
# shows sky with neither cracks nor outline (nothing is selected, so nothing could be placed
# there).
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
python3 - "$WORK/worlds/flat.json" <<'PY'
import json, sys
grid = json.load(open(sys.argv[1]))
grid[10][7] = "stone"
json.dump(grid, open(sys.argv[1], "w"))
PY
mkdir -p "$QT_TMP/config/quarrytale"
printf '{"show_mining_progress": true}\n' >"$QT_TMP/config/quarrytale/settings.json"
qt_start_xvfb
qt_start_game
qt_wait_window
qt_enter_flat_world

col=7
x0=$(qt_cell_x "$col")
y0=$QT_GROUND_Y
# Pixels of the cell's inside (4 px in from its edge) near the cracks' colour, (24,20,18) laid at
# 210 of 255 over the tile.
cracks() {
    pix count "$1" $((x0 + 4)) $((y0 + 4)) $((QT_TILE - 8)) $((QT_TILE - 8)) 24,20,18 45
}
# White pixels on the cell's edge, 2 px wide.
outlined() {
    [ "$(pix count "$1" "$x0" "$y0" "$QT_TILE" 2 255,255,255 0)" = $((QT_TILE * 2)) ] &&
        [ "$(pix count "$1" "$x0" $((y0 + QT_TILE - 2)) "$QT_TILE" 2 255,255,255 0)" = $((QT_TILE * 2)) ]
}
not_outlined() {
    [ "$(pix count "$1" "$x0" "$y0" "$QT_TILE" "$QT_TILE" 255,255,255 0)" = 0 ]
}
has_cracks() {
    [ "$(cracks "$1")" -ge 10 ]
}

xdotool mousemove --window "$WID" $((x0 + QT_TILE / 2)) $((y0 + QT_TILE / 2))
qt_wait_for 2 "a white outline on stone cell ($col,10) at ($x0,$y0) under the pointer" outlined
[ "$(cracks "$QT_LAST_SHOT")" = 0 ] || qt_fail "cracks on the cell before it was pressed [$(basename "$QT_LAST_SHOT")]"

xdotool mousedown 1
qt_wait_for 2 "cracks on stone cell ($col,10) while the button is held" has_cracks
xdotool mouseup 1
# The release stops the mining: the cell stays, uncracked, and outlined.
no_cracks() {
    [ "$(cracks "$1")" = 0 ] && outlined "$1"
}
qt_wait_for 2 "the cracks to go after the release" no_cracks

qt_click_hold $((x0 + QT_TILE / 2)) $((y0 + QT_TILE / 2)) 3.5
qt_wait_for 3 "stone cell ($col,10) to show sky after holding the left button on it for 3.5 s" \
    qt_cell_is_sky "$x0" "$y0"
not_outlined "$QT_LAST_SHOT" || qt_fail "the hole is outlined with nothing selected to place [$(basename "$QT_LAST_SHOT")]"
qt_log "passed"

qt_close
qt_expect_exit 3 "the close request"
