#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A failed autosave on a full disk (a small tmpfs, mounted for the test: it needs root), with
# "autosave_minutes": 0.25 (a period of 15 s: time enough to fill the disk and look at the failure
# before the period's own autosave; a shorter one would fail again there). A block mined, the disk filled, the focus given to another window: the
# autosave fails with one line on stderr, both old files whole, and the notice in the band at the
# top of the world screen, nothing else of the screen changed. Space freed, the next period's
# autosave works: the band is gone, the screen is as before the failure, and the files hold the
# block mined. The close then saves as ever (status 0).
source "$(dirname "$0")/lib.sh"
QT_TIME_LIMIT=${QT_TIME_LIMIT:-90}
qt_init "$@"
BAND=0,0,800,28
NOTICE_RED=120,30,30

qt_full_disk

mkdir -p "$QT_TMP/config/quarrytale"
printf '{"autosave_minutes": 0.25}\n' >"$QT_TMP/config/quarrytale/settings.json"
qt_assets link
qt_start_xvfb
qt_save_folders
qt_write_flat_world
printf '{}' >"$WORK/world_items/flat.json"
cp "$WORK/worlds/flat.json" "$QT_TMP/old-grid.json"
qt_start_game
qt_wait_window
qt_enter_flat_world
entered=$(date +%s)
qt_mine_flat_grass 7
qt_shot before-failure
before=$SHOT
dd if=/dev/zero of="$WORK/filler" bs=4k 2>/dev/null || true
[ "$(df --output=avail -B1 "$WORK" | tail -n 1 | tr -d ' ')" -lt 8192 ] || qt_fail "the tmpfs is not full"

old_files_whole() {
    cmp -s "$QT_TMP/old-grid.json" "$WORK/worlds/flat.json" || qt_fail "$1: worlds/flat.json changed"
    qt_expect_file_text "$WORK/world_items/flat.json" '{}' "$1: the old inventory"
    local temps
    temps=$(cd "$WORK" && find worlds world_items -name '*.tmp' | tr '\n' ' ')
    [ -z "$temps" ] || qt_fail "$1: temporary files left: $temps"
}

# The focus to another window, after a change: the autosave is tried and fails.
qt_focus_elsewhere 0 0
for _ in $(seq 50); do
    grep -q 'No space left on device' "$QT_TMP/game.stderr" && break
    sleep 0.1
done
grep -q 'cannot save .*No space left on device' "$QT_TMP/game.stderr" ||
    qt_fail "stderr does not tell the full disk 5 s after the focus was lost: $(qt_game_stderr)"
# The other window goes, so that it covers nothing of the game's in the screenshots.
kill "$QT_OTHER_PID"
wait "$QT_OTHER_PID" 2>/dev/null || true
has_band() {
    [ "$(pix count "$1" 0 0 800 28 "$NOTICE_RED")" -gt 11200 ]
}
qt_wait_for 5 "the notice band drawn again once the other window went" has_band
lines=$(wc -l <"$QT_TMP/game.stderr")
[ "$lines" = 1 ] || qt_fail "a failed autosave: $lines lines on stderr, not one: $(qt_game_stderr)"
old_files_whole "after the failed autosave"

qt_shot notice
red=$(pix count "$SHOT" 0 0 800 28 "$NOTICE_RED")
white=$(pix count "$SHOT" 0 0 800 28 255,255,255)
[ "$red" -gt 11200 ] || qt_fail "the notice band (0,0 800x28) has $red pixels of ($NOTICE_RED) [$(basename "$SHOT")]"
[ "$white" -gt 200 ] || qt_fail "the notice band shows no words: $white white pixels [$(basename "$SHOT")]"
outside=$(pix differ "$before" "$SHOT" "$BAND")
[ "$outside" = 0 ] || qt_fail "the notice changed $outside pixels outside its band [$(basename "$before") $(basename "$SHOT")]"
[ -n "${QUARRYTALE_SHOTS:-}" ] && mkdir -p "$QUARRYTALE_SHOTS" && convert "$SHOT" "png:$QUARRYTALE_SHOTS/autosave_notice.png"
qt_log "the failed autosave: one stderr line, old files whole, the notice in its band"

# Space freed: the next period's autosave (15 s of play after entering) works.
rm -f "$WORK/filler"
for _ in $(seq 400); do
    cmp -s "$QT_TMP/old-grid.json" "$WORK/worlds/flat.json" || break
    qt_game_running || qt_fail "the game ended (stderr: $(qt_game_stderr))"
    sleep 0.1
done
cmp -s "$QT_TMP/old-grid.json" "$WORK/worlds/flat.json" &&
    qt_fail "no autosave worked $(($(date +%s) - entered)) s after entering, with space freed"
qt_log "autosaved $(($(date +%s) - entered)) s after entering"
# The grid is put in place first, then the inventory.
qt_wait_file_text "$WORK/world_items/flat.json" $'{\n    "dirt": 1\n}' 3 "the inventory autosaved once space was freed"
qt_check_flat_saved 7 10 "the grid autosaved once space was freed"
qt_shot after-freed
changed=$(pix differ "$before" "$SHOT")
[ "$changed" = 0 ] || qt_fail "after an autosave that worked, $changed pixels differ from the screen before the failure [$(basename "$before") $(basename "$SHOT")]"
lines=$(wc -l <"$QT_TMP/game.stderr")
[ "$lines" = 1 ] || qt_fail "the autosave that worked wrote on stderr: $(qt_game_stderr)"

qt_close
qt_expect_exit 5 "the close after the autosave worked"
qt_check_flat_saved 7 10 "the grid saved at the close"
qt_log "passed: a failed autosave told and shown, the old files whole; the next one works and the band goes"
