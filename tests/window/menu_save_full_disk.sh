#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu's saves on a full disk (a small tmpfs, mounted for the test: it needs root). Save and
# return to the worlds fails: the player stays in the world, the red band at the top says why,
# both old files whole. Save and quit then fails too and the system's message box asks, as after
# the window's close button; space freed, Return (Retry) saves and the game ends with status 0.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
BOX_TITLE='Quarrytale - cannot save'
NOTICE_RED=120,30,30

qt_full_disk

qt_assets link
qt_start_xvfb
qt_save_folders
qt_write_flat_world
printf '{}' >"$WORK/world_items/flat.json"
cp "$WORK/worlds/flat.json" "$QT_TMP/old-grid.json"
qt_start_game
qt_wait_window
qt_enter_flat_world
qt_mine_flat_grass 7
dd if=/dev/zero of="$WORK/filler" bs=4k 2>/dev/null || true
[ "$(df --output=avail -B1 "$WORK" | tail -n 1 | tr -d ' ')" -lt 8192 ] || qt_fail "the tmpfs is not full"

old_files_whole() {
    cmp -s "$QT_TMP/old-grid.json" "$WORK/worlds/flat.json" || qt_fail "$1: worlds/flat.json changed"
    qt_expect_file_text "$WORK/world_items/flat.json" '{}' "$1: the old inventory"
    local temps
    temps=$(cd "$WORK" && find worlds world_items -name '*.tmp' | tr '\n' ' ')
    [ -z "$temps" ] || qt_fail "$1: temporary files left: $temps"
}
qt_has_band() {
    [ "$(pix count "$1" 0 0 800 28 "$NOTICE_RED")" -gt 11200 ] &&
        [ "$(pix count "$1" 0 0 800 28 255,255,255)" -gt 200 ] &&
        qt_is_landed_on_flat "$1"
}

xdotool key Escape
qt_wait_for 3 "the pause panel after Esc" qt_shows_panel
xdotool mousemove --window "$WID" "$QT_MENU_X" "$QT_PAUSE_RETURN_Y" click 1
qt_pointer_away
qt_wait_for 5 "the world with the red band after a failed Save and return to the worlds" qt_has_band
grep -q 'cannot save .*No space left on device' "$QT_TMP/game.stderr" ||
    qt_fail "stderr does not tell the full disk: $(qt_game_stderr)"
old_files_whole "after the failed return"
[ -n "${QUARRYTALE_SHOTS:-}" ] && mkdir -p "$QUARRYTALE_SHOTS" && convert "$QT_LAST_SHOT" "png:$QUARRYTALE_SHOTS/return_failed.png"

xdotool key Escape
qt_wait_for 3 "the pause panel after Esc" qt_shows_panel
xdotool mousemove --window "$WID" "$QT_MENU_X" "$QT_PAUSE_QUIT_Y" click 1
qt_find_box "$BOX_TITLE" 5
old_files_whole "while the box asks"
rm -f "$WORK/filler"
qt_box_key Return
qt_expect_exit 5 "Return in the box after space was freed"
qt_expect_file_text "$WORK/world_items/flat.json" $'{\n    "dirt": 1\n}' "the inventory saved by Retry"
qt_check_flat_saved 7 10 "the grid saved by Retry"
qt_log "passed"
