#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM while the start finishes or undoes saves cut short ends the game at
# once with status 0: 30,000 worlds each with a save cut short (both files
# staged, as the game before this one named them), the signal sent as soon as
# the window shows. The worlds the start had not reached keep their staged
# files, and a later start undoes them all.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
python3 - "$WORK" <<'PY'
import os, sys
work = sys.argv[1]
for i in range(30000):
    name = "w%05d.json" % i
    for folder, old, new in (("worlds", '[["air","dirt"]]', '[["air","air"]]'),
                             ("world_items", "{}", '{"dirt": 1}')):
        with open(os.path.join(work, folder, name), "w") as f:
            f.write(old)
        with open(os.path.join(work, folder, "." + name + ".tmp"), "w") as f:
            f.write(new)
PY
staged() {
    find "$WORK/worlds" "$WORK/world_items" -name '*.tmp' | wc -l
}
qt_start_xvfb
qt_start_game
qt_wait_window
kill -TERM "$GAME_PID"
qt_expect_exit 3 "SIGTERM during the start's recovery of 30,000 saves cut short"
left=$(staged)
[ "$left" -gt 0 ] ||
    qt_fail "no staged file was left: the start had finished its recovery before the signal came, so this run shows nothing"
[ "$left" -lt 60000 ] || qt_log "the signal came before the start had undone any save"
[ "$(cat "$QT_TMP/game.stderr")" = "" ] || qt_fail "stderr: $(qt_game_stderr)"
[ "$(cat "$WORK/worlds/w00000.json")" = '[["air","dirt"]]' ] || qt_fail "world w00000's grid changed"

# The next start, left alone, undoes every one of them.
qt_start_game
qt_wait_window
qt_wait_for 60 "the start screen after the recovery of the saves left" qt_is_start_screen
qt_close
qt_expect_exit 5 "the close request"
[ "$(staged)" = 0 ] || qt_fail "$(staged) staged files were left after a whole start"
qt_log "passed ($left of 60000 staged files left by the start that was stopped)"
