#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A varied world made through the worlds screen's "New world…", with the keys alone: the name
# offered ("world-1"), the kind stepped to Varied (its size Small, 1000x200), made and entered.
# Its third file says "kind": "varied" and "size": "small", with the player's place, when it is
# made and still after the close saved it; its grid is 200 rows of 1000 names.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
export XDG_DATA_HOME=$QT_TMP/data
INFO=$WORK/world_info/world-1.json

# check_made WHEN: the grid's size and what the third file says.
check_made() {
    local problem
    problem=$(python3 - "$WORK/worlds/world-1.json" "$INFO" <<'PY' 2>&1
import json, sys
with open(sys.argv[1]) as f:
    grid = json.load(f)
if not isinstance(grid, list) or len(grid) != 200 or any(len(r) != 1000 for r in grid):
    sys.exit(f"the grid is not 200 rows of 1000: {len(grid)} rows")
with open(sys.argv[2]) as f:
    info = json.load(f)
if info.get("kind") != "varied" or info.get("size") != "small":
    sys.exit(f"world_info/world-1.json says {info}")
PY
    ) || qt_fail "the varied world $1: $problem"
}

qt_start_xvfb
qt_start_game
qt_wait_window
qt_wait_start_screen
qt_pointer_away

# Esc, Worlds, New world… (lit first with no world stored), the kind's row stepped to Varied,
# back up to the name and Return.
qt_shot before-new-world
before_new_world=$SHOT
xdotool key --delay 120 Escape Return Return
qt_wait_settled 3 "the New world… screen" "$before_new_world"
xdotool key --delay 120 Down Right Up Return
for _ in $(seq 100); do
    qt_wait_world world-1 && [ -f "$INFO" ] && break
    sleep 0.1
done
[ -f "$INFO" ] || qt_fail "no world_info/world-1.json after New world… (files: $(qt_world_files))"
check_made "when it was made"
qt_wait_for 5 "the new world to be shown (the worlds screen's panel gone)" qt_panel_gone

qt_close
qt_expect_exit 5 "the close in the varied world"
check_made "after the close"
qt_log "passed"
