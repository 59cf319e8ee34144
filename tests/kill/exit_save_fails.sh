#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The save at exit fails, and the game says so: each case enters the stored world, breaks the
# disk under the game in a way root cannot write through, and ends the game with SIGTERM. The
# game must exit with status 1 after one line on stderr naming the file and the reason, and
# every file it could not replace must hold its old bytes.
#   tests/kill/exit_save_fails.sh GAME REPO
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/common.sh"
kill_init "$@"
states=$here/world_states.py

# case NAME BREAK FILE REASON EXPECTED_STATE
#   BREAK runs in the working folder once the world is entered; FILE and REASON must be named
#   on the game's one line of stderr; EXPECTED_STATE is what world_states.py check prints.
check_case() {
    local name=$1 break_it=$2 file=$3 reason=$4 expected=$5
    rm -rf "$WORK/worlds" "$WORK/world_items" "$WORK/world_info"
    mkdir -p "$WORK/worlds" "$WORK/world_items" "$WORK/world_info"
    python3 "$states" write "$WORK" 1
    start_game
    enter_first_world
    sleep 0.1
    (cd "$WORK" && eval "$break_it")
    kill -TERM "$GAME_PID"
    local i
    for i in $(seq 100); do
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.05
    done
    wait_game
    [ "$GAME_RC" = 1 ] || kill_fail "$name: the game ended with status $GAME_RC, not 1"
    local lines
    lines=$(wc -l <"$KT/game.stderr")
    [ "$lines" = 1 ] || kill_fail "$name: $lines lines on stderr, not one"
    grep -q "^quarrytale: .*$file.*$reason" "$KT/game.stderr" ||
        kill_fail "$name: the line does not name '$file' and '$reason': $(cat "$KT/game.stderr")"
    local state
    state=$(python3 "$states" check "$WORK" 1 2>/dev/null) || true
    [ "$state" = "$expected" ] || kill_fail "$name: files hold '$state', expected '$expected'"
    kill_log "ok: $name: status 1, '$(cat "$KT/game.stderr")'"
}

# The grid's temporary file cannot be made (a folder stands in its place): nothing is written.
check_case "grid cannot be written" "mkdir worlds/.w.json.tmp" "worlds/w.json" "Is a directory" \
    "grid=old items=old info=old tmp=1"
# The items' temporary file cannot be made: every file is written before any replaces its old
# one, so the grid stays as it was too, and its own temporary file is gone. (The inventory is
# staged under a name that carries the save's digest, of the info's text too, which holds the
# second of the save: a folder stands at the name of each second from just before the save to
# well after it.)
staged_items=$(python3 "$states" staged-items "$WORK" 1 | sed 's|^|world_items/|' | tr '\n' ' ')
count=$(echo $staged_items | wc -w)
check_case "items cannot be written" "mkdir $staged_items" "world_items/w.json" \
    "Is a directory" "grid=old items=old info=old tmp=$count"
# The items folder has become a plain file: its folder cannot be made, and nothing is written.
check_case "items folder is a file" "rm -rf world_items && echo not-a-folder >world_items" \
    "world_items/w.json" "cannot create its folder" "grid=old items=missing info=old tmp=0"
[ "$(cat "$WORK/world_items")" = not-a-folder ] || kill_fail "the file that stood for the items folder changed"
kill_log "3 failed exit saves reported with status 1"
