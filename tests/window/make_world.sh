#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Making a world from the start screen: the button opens the name field, typed
# text goes into it (a held key counts once, however often X repeats it),
# Backspace takes the last character away, Return creates the world's files
# and enters it.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_start_xvfb
qt_autorepeat_on
qt_start_game
qt_wait_window
qt_open_name_field

# "x" and BackSpace: Backspace takes the last character away.
xdotool type --delay 100 abcx
xdotool key BackSpace
qt_key_hold d 1
xdotool key Return

qt_wait_world abcd || true
qt_expect_world_files "world_items/abcd.json worlds/abcd.json " \
    "typing abcx, BackSpace, holding d for 1 s and pressing Return"

# qt_check_new_world WHEN: the grid is a list of 30 lists of 500 strings and
# the inventory is empty.
qt_check_new_world() {
    qt_expect_file_text "$WORK/world_items/abcd.json" '{}' "the new world's items $1"
    local problem
    problem=$(python3 - "$WORK/worlds/abcd.json" <<'PY'
import json, sys
try:
    with open(sys.argv[1]) as f:
        grid = json.load(f)
except ValueError as e:
    sys.exit(f"not JSON: {e}")
if not isinstance(grid, list) or len(grid) != 30:
    sys.exit(f"not a list of 30 rows: {type(grid).__name__} of {len(grid) if isinstance(grid, list) else '-'}")
for i, row in enumerate(grid):
    if not isinstance(row, list) or len(row) != 500 or not all(isinstance(c, str) for c in row):
        sys.exit(f"row {i} is not a list of 500 strings")
PY
    ) 2>&1 || qt_fail "worlds/abcd.json $1: $problem"
}
qt_check_new_world "when it was made"

# The world is entered: the start screen's panel is gone.
qt_wait_for 3 "the new world to be shown (most of the start screen's panel gone)" qt_panel_gone

qt_close
qt_expect_exit 3 "the close request in the new world"
qt_check_new_world "after the close"
qt_log "passed"
