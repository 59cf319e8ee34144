#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The player's place kept with the world: walked far to the right with the second slot selected,
# the window closed, the game started again and the world entered, the player stands where it
# was left, facing right, the same slot selected: the camera shows stone marks in the dirt, one
# every 4 columns, exactly where that place puts them. Closed again, the world's info holds the
# same place.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/keys_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
# The flat world with a cell of stone in dirt row 12 every 4 columns from column 20.
python3 - "$QT_DIR/.." "$WORK/worlds/flat.json" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[1])
import flat_world
grid = flat_world.rows()
for x in range(20, len(grid[0]), 4):
    grid[12][x] = "stone"
with open(sys.argv[2], "w") as f:
    json.dump(grid, f)
PY
printf '{"dirt": 3, "wood": 2}' >"$WORK/world_items/flat.json"
qt_start_xvfb
qt_start_game
qt_wait_window
qt_enter_flat_world_by_click

xdotool key 2
qt_expect_selected 1 2 "key 2"
xdotool keydown Right
sleep 4
xdotool keyup Right
sleep 0.5
qt_close
qt_expect_exit 3 "the close request after the walk"

# info_field FIELD: the field of the world's info file.
info_field() {
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' \
        "$WORK/world_info/flat.json" "$1"
}
[ -f "$WORK/world_info/flat.json" ] || qt_fail "the close wrote no world_info/flat.json"
px=$(info_field player_x) py=$(info_field player_y)
[ "$px" -ge $((128 + 20 * QT_TILE)) ] ||
    qt_fail "the player was saved at x $px: not 20 columns or more to the right of the spawn (128)"
[ "$py" = 224 ] || qt_fail "the player was saved at y $py, not standing on the grass (224)"
[ "$(info_field facing)" = right ] || qt_fail "the player was saved facing $(info_field facing)"
[ "$(info_field selected_item)" = wood ] ||
    qt_fail "the selected item was saved as $(info_field selected_item), not wood"
qt_log "left at x $px, column $((px / QT_TILE)), facing right, wood selected"

qt_start_game
qt_wait_window
qt_wait_start_screen
xdotool mousemove --window "$WID" "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y" click 1
qt_pointer_away
# The camera keeps the player's top-left at (400, 300): map column c is at window x
# c * 32 - (px - 400), and dirt row 12 at window y 12 * 32 - (224 - 300) = 460.
cam_x=$((px - QT_PLAYER_X))
marks_where_left() {
    local shot=$1 c x stone="" seen=0
    for c in $(seq 20 4 499); do
        x=$((c * QT_TILE - cam_x))
        # The mark's tile and the dirt tile right of it (a column that never has a mark) are
        # in the window: each dirt pixel is compared with the one at the same place in its own
        # tile, so no sample of "dirt" can fall on a mark, wherever the walk ended.
        [ "$x" -ge 0 ] && [ $((x + 2 * QT_TILE)) -le "$QT_WINDOW_WIDTH" ] || continue
        # Both ends of the mark's tile are stone, and the columns beside it dirt.
        local a b
        a=$(pix at "$shot" $((x + 3)) 476) b=$(pix at "$shot" $((x + QT_TILE - 4)) 476)
        [ -n "$stone" ] || stone=$a
        qt_same_colour "$a" "$stone" 2 && qt_same_colour "$b" "$stone" 2 || return 1
        ! qt_same_colour "$a" "$(pix at "$shot" $((x + QT_TILE + 3)) 476)" 8 || return 1
        [ $((x - 4)) -lt 0 ] ||
            qt_same_colour "$(pix at "$shot" $((x - 4)) 476)" \
                "$(pix at "$shot" $((x + 2 * QT_TILE - 4)) 476)" 2 || return 1
        seen=$((seen + 1))
    done
    [ "$seen" -ge 5 ]
}
qt_wait_for 10 "the stone marks where the saved place puts them (camera x $cam_x), the player standing" \
    marks_where_left
qt_expect_selected 1 2 "entering the world again"
qt_shot back
qt_standing "$SHOT" || qt_fail "the player is not standing on the grass after entering again [$(basename "$SHOT")]"
qt_log "entered again at x $px: the marks are where that place puts them"

qt_close
qt_expect_exit 3 "the second close request"
[ "$(info_field player_x)" = "$px" ] && [ "$(info_field player_y)" = 224 ] ||
    qt_fail "after the second close the player is saved at ($(info_field player_x), $(info_field player_y)), not ($px, 224)"
qt_log "passed"
