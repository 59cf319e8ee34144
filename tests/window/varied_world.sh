#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A world whose info file says "varied" is played as one in the real window: its crafting
# screen lists eight recipes with a scroll bar whose thumb the wheel moves down; the ruby
# pickaxe breaks grass in 7 frames (a classic world's grass takes 40, two thirds of a second);
# closed, the world's files keep the kind and the mined cell, and the grass's drop is carried.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
mkdir -p "$WORK/world_info"
qt_write_flat_world
printf '{"ruby_picaxe": 1}' >"$WORK/world_items/flat.json"
printf '{"kind": "varied"}' >"$WORK/world_info/flat.json"
qt_start_xvfb
qt_start_game
qt_wait_window
qt_enter_flat_world

# The crafting screen's bar: 8 wide at x 722, from y 60 for six rows; the thumb white, three
# quarters of it, at the top until the list is turned, then at its bottom.
BAR=110,80,45
THUMB=255,255,255
thumb_at_top() {
    qt_same_colour "$(pix at "$1" 725 100)" "$THUMB" 2 && qt_same_colour "$(pix at "$1" 725 440)" "$BAR" 2
}
thumb_at_bottom() {
    qt_same_colour "$(pix at "$1" 725 100)" "$BAR" 2 && qt_same_colour "$(pix at "$1" 725 440)" "$THUMB" 2
}
xdotool key e
qt_wait_for 3 "the crafting screen with its scroll bar's thumb at the top (white at (725,100), the bar's colour at (725,440))" thumb_at_top
xdotool mousemove --window "$WID" 400 300
xdotool click 5
xdotool click 5
qt_wait_for 3 "the thumb at the bar's bottom after two notches of the wheel towards the player" thumb_at_bottom
xdotool key e
qt_wait_for 3 "the world again after E" qt_is_landed_on_flat

# The ruby pickaxe, then half a second on the grass cell (7, 10): 30 frames, where it takes 7.
xdotool key 1
grass_x=$((QT_WORLD_LEFT_X + 7 * QT_TILE + 16))
grass_y=$((QT_GROUND_Y + 16))
qt_click_hold "$grass_x" "$grass_y" 0.5
qt_pointer_away
qt_sync_world
qt_close
qt_expect_exit 5 "the close request"

python3 - "$WORK" <<'PY' || qt_fail "the saved files are not those of the varied world mined"
import json, sys
work = sys.argv[1]
info = json.load(open(work + "/world_info/flat.json"))
grid = json.load(open(work + "/worlds/flat.json"))
items = json.load(open(work + "/world_items/flat.json"))
ok = True
def check(what, got, want):
    global ok
    if got != want:
        print(f"{what}: {got!r}, expected {want!r}", file=sys.stderr)
        ok = False
check("kind", info.get("kind"), "varied")
check("cell (7, 10)", grid[10][7], "air")
check("cell (8, 10)", grid[10][8], "grass")
check("dirt carried", items.get("dirt"), 1)
sys.exit(0 if ok else 1)
PY
qt_log "passed"
