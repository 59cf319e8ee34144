#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The exit save fails on a full disk (a small tmpfs, mounted for the test: it needs root).
# After the window's close button the system's message box asks: once space is freed, Return
# (Retry) saves the world and the game ends with status 0; Escape (Quit without saving) ends it
# with status 1 and the old files whole. After SIGTERM no box is shown: status 1, files whole.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
BOX_TITLE='Quarrytale - cannot save'

qt_full_disk

qt_assets link
qt_start_xvfb

# start_in_flat: a fresh flat world with an empty inventory, entered, grass (7,10) mined, the
# disk then filled to the last byte.
start_in_flat() {
    rm -rf "$WORK/worlds" "$WORK/world_items" "$WORK/filler"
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
}

# find_box SECONDS: sets BOX to the message box's window, or fails.
find_box() {
    qt_find_box "$BOX_TITLE" "$1"
}

old_files_whole() {
    cmp -s "$QT_TMP/old-grid.json" "$WORK/worlds/flat.json" || qt_fail "$1: worlds/flat.json changed"
    qt_expect_file_text "$WORK/world_items/flat.json" '{}' "$1: the old inventory"
    local temps
    temps=$(cd "$WORK" && find worlds world_items -name '*.tmp' | tr '\n' ' ')
    [ -z "$temps" ] || qt_fail "$1: temporary files left: $temps"
}

# Retry after freeing space.
start_in_flat
qt_close
find_box 5
qt_box_shot "$BOX" box
[ -n "${QUARRYTALE_SHOTS:-}" ] && mkdir -p "$QUARRYTALE_SHOTS" && convert "$BOX_SHOT" "png:$QUARRYTALE_SHOTS/box.png"
grep -q 'cannot save .*No space left on device' "$QT_TMP/game.stderr" || qt_fail "stderr does not tell the full disk: $(qt_game_stderr)"
old_files_whole "while the box asks"
rm -f "$WORK/filler"
qt_box_key Return
qt_expect_exit 5 "Return in the box after space was freed"
qt_expect_file_text "$WORK/world_items/flat.json" $'{\n    "dirt": 1\n}' "the inventory saved by Retry"
qt_check_flat_saved 7 10 "the grid saved by Retry"
qt_log "Retry: saved, status 0"

# Quit without saving, the disk still full.
start_in_flat
qt_close
find_box 5
qt_box_key Escape
qt_wait_exit 5 || qt_fail "the game still runs 5 s after Escape (Quit without saving) in the box"
[ "$GAME_RC" = 1 ] || qt_fail "Quit without saving ended the game with status $GAME_RC, not 1"
old_files_whole "after Quit without saving"
qt_log "Quit without saving: status 1, old files whole"

# SIGTERM: nobody may be there to answer.
start_in_flat
kill -TERM "$GAME_PID"
for _ in $(seq 30); do
    seen=$(qt_box_window "$BOX_TITLE")
    [ -z "$seen" ] || qt_fail "a box was shown after SIGTERM"
    qt_game_running || break
    sleep 0.1
done
qt_wait_exit 3 || qt_fail "the game still runs 3 s after SIGTERM with a full disk"
[ "$GAME_RC" = 1 ] || qt_fail "SIGTERM with a full disk ended the game with status $GAME_RC, not 1"
lines=$(wc -l <"$QT_TMP/game.stderr")
[ "$lines" = 1 ] || qt_fail "SIGTERM with a full disk: $lines lines on stderr, not one: $(qt_game_stderr)"
old_files_whole "after SIGTERM"
qt_log "passed: Retry saves (0), Quit without saving (1), SIGTERM without a box (1)"
