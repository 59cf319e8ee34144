#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Mining a grass tile with the left button held: short holds do not add up;
# a long enough one breaks it, the tile is gone from the view and its dirt
# shows in the hotbar; a window manager's close then saves the grid and the
# inventory.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_play_flat_world

# Entering a world with no items file gives it an empty one.
for _ in $(seq 50); do
    [ -f "$WORK/world_items/flat.json" ] && break
    sleep 0.1
done
qt_expect_file_text "$WORK/world_items/flat.json" '{}' "after entering world 'flat' with no items file"

# Cell (column 7, row 10): a column other than the row catches the two
# swapped in the saved grid. Grass takes 40 frames (2/3 s) of holding.
# Releasing earlier starts it over: two holds of 0.4 s (24 frames each) must
# not break it.
x0=$((7 * QT_TILE + QT_WORLD_LEFT_X))
qt_click_hold $((x0 + QT_TILE / 2)) $((QT_GROUND_Y + QT_TILE / 2)) 0.4
qt_click_hold $((x0 + QT_TILE / 2)) $((QT_GROUND_Y + QT_TILE / 2)) 0.4
qt_pointer_away
for _ in $(seq 5); do
    sleep 0.1
    qt_shot after-short-holds
    sky=$(pix count "$SHOT" "$x0" "$QT_GROUND_Y" "$QT_TILE" "$QT_TILE" "$SKY" 2)
    [ "$sky" -lt 100 ] ||
        qt_fail "grass cell (7,10) broke after two separate 0.4 s holds of the left button: releasing should start the mining over [$(basename "$SHOT")]"
done

qt_mine_flat_grass 7

qt_close
qt_expect_exit 3 "the WM_DELETE_WINDOW close request in a world"
qt_expect_file_text "$WORK/world_items/flat.json" $'{\n    "dirt": 1\n}' "the inventory saved on close"
qt_check_flat_saved 7 10 "the grid saved on close"
qt_log "passed"
