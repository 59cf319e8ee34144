#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Autosave with "autosave_minutes": 0.05 in the settings file (a period of 3 s, 180 frames). A
# block mined, a period and more of waiting, then SIGKILL: the world file has the block mined
# and the next start shows it so. With nothing changed, four periods of play write no file
# (contents, inode and time stamp unchanged). Then with "autosave_minutes": 1, a block mined
# writes nothing at once, and the keyboard focus moved to another window saves the world at
# once, long before the period.
source "$(dirname "$0")/lib.sh"
QT_TIME_LIMIT=${QT_TIME_LIMIT:-110}
qt_init "$@"

# period MINUTES: the settings file the next start reads.
period() {
    mkdir -p "$QT_TMP/config/quarrytale"
    printf '{"autosave_minutes": %s}\n' "$1" >"$QT_TMP/config/quarrytale/settings.json"
}
period 0.05

# file_state: both world files' inodes, modification times and contents, and every entry of the
# two folders.
file_state() {
    (cd "$WORK" && stat -c '%n %i %y' worlds/flat.json world_items/flat.json &&
        sha1sum worlds/flat.json world_items/flat.json && qt_world_files)
}

# flat_saved_with COLUMNS...: worlds/flat.json is the flat world with grass cells (COLUMN, 10)
# turned into air, and no other cell changed.
flat_saved_with() {
    python3 - "$WORK/worlds/flat.json" "$@" <<'EOF'
import json, sys
try:
    with open(sys.argv[1]) as f:
        grid = json.load(f)
except (OSError, ValueError) as e:
    sys.exit(f"worlds/flat.json: {e}")
want = [["air"] * 500 for _ in range(10)] + [["grass"] * 500] \
    + [["dirt"] * 500 for _ in range(9)] + [["stone"] * 500 for _ in range(10)]
for col in sys.argv[2:]:
    want[10][int(col)] = "air"
sys.exit(0 if grid == want else 1)
EOF
}

# wait_saved_with SECONDS WHAT COLUMNS...: waits for the world file to hold those cells mined.
wait_saved_with() {
    local limit=$1 what=$2 i
    shift 2
    for i in $(seq $((limit * 10))); do
        flat_saved_with "$@" && return 0
        qt_game_running || qt_fail "$what: the game ended (stderr: $(qt_game_stderr))"
        sleep 0.1
    done
    qt_fail "$what: worlds/flat.json does not have grass ($*) mined $limit s on"
}

# mine_more COLUMN: mines grass cell (COLUMN, 10) with dirt in the bar already.
mine_more() {
    local x0 y0
    x0=$(qt_cell_x "$1") y0=$(qt_cell_y 10)
    qt_click_hold $((x0 + QT_TILE / 2)) $((y0 + QT_TILE / 2)) 1.5
    qt_pointer_away
    qt_wait_for 3 "grass cell ($1,10) to show sky after holding the left button on it for 1.5 s" \
        qt_cell_is_sky "$x0" "$y0"
}

kill_game() {
    kill -KILL "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
}

# A block mined, then a period: saved by the period's autosave, whatever the kill loses.
qt_play_flat_world
qt_wait_world flat || qt_fail "entering world 'flat' did not write its items file"
qt_mine_flat_grass 7
# The period is counted in frames at 60 a second; a loaded machine may take a little longer.
wait_saved_with 15 "a period of 3 s after a block was mined" 7
qt_expect_file_text "$WORK/world_items/flat.json" $'{\n    "dirt": 1\n}' "the inventory autosaved"
kill_game
flat_saved_with 7 || qt_fail "after SIGKILL: worlds/flat.json does not have grass (7,10) mined"
[ -z "$(cd "$WORK" && find worlds world_items -name '*.tmp')" ] || qt_fail "staged files left after the autosave"
qt_log "a block mined, a period of 3 s later SIGKILL: saved"

# The next start has it mined; with nothing changed, four periods of play write nothing.
qt_start_game
qt_wait_window
qt_enter_flat_world
qt_shot restarted
qt_cell_is_sky "$(qt_cell_x 7)" "$(qt_cell_y 10)" "$SHOT" || qt_fail "the next start does not show grass (7,10) mined [$(basename "$SHOT")]"
entered=$(file_state)
sleep 13
[ "$(file_state)" = "$entered" ] || qt_fail "with nothing changed, four periods (13 s) of play wrote a file: before $entered, after $(file_state)"
qt_log "nothing changed, four periods: no file written"

# With a period of a minute, a block mined writes nothing at once; the focus given to another
# window saves it at once.
kill_game
period 1
qt_start_game
qt_wait_window
qt_enter_flat_world
entered=$(file_state)
mine_more 9
sleep 1
[ "$(file_state)" = "$entered" ] || qt_fail "a file was written right after mining, before the focus was lost"
qt_focus_elsewhere 820 0
wait_saved_with 5 "after the focus went to another window" 7 9
# The grid's file is replaced first (its rename is the save's commit) and the items' a moment
# later: the items file is waited for, not read at once.
qt_wait_file_text "$WORK/world_items/flat.json" $'{\n    "dirt": 2\n}' 2 "the inventory saved on the loss of the focus"
kill_game
flat_saved_with 7 9 || qt_fail "after SIGKILL: worlds/flat.json does not have grass (7,10) and (9,10) mined"
lines=$(wc -l <"$QT_TMP/game.stderr")
[ "$lines" = 0 ] || qt_fail "stderr: $(qt_game_stderr)"
qt_log "passed: the period's autosave, none with nothing changed, one on a loss of the focus"
