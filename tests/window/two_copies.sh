#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One world, one player: with world 'flat' entered in one copy of the game, a
# second copy under the same X server cannot enter it (it stays on its start
# screen and says why in one line); once the first copy is killed with SIGKILL,
# a new copy enters the world and plays it. While it does, world 'alias', whose two
# files are links to flat's, is refused to another copy as flat itself is; the
# player's copy then saves its play at its close, through which name the links
# leave untouched.
source "$(dirname "$0")/lib.sh"
qt_init "$@"

# another_copy TAG: starts one more copy of the game, its output apart in TAG.stdout and
# TAG.stderr.
another_copy() {
    (cd "$WORK" && exec env --default-signal=INT,TERM,HUP DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy \
        XDG_CONFIG_HOME="${QT_CONFIG_HOME:-$QT_TMP/config}" "$GAME") \
        </dev/null >"$QT_TMP/$1.stdout" 2>"$QT_TMP/$1.stderr" &
    GAME_PID=$!
}

# expect_refused TAG WORLD Y WHY: the copy of TAG, holding the line of WORLD at height Y, stays
# on its start screen and says in one line that the world is played in another copy; then it
# is ended. WHY says what the copy chose, for the failure's message.
expect_refused() {
    local tag=$1 world=$2 y=$3 why=$4 want
    qt_click_hold "$QT_FIRST_WORLD_X" "$y" 0.3
    qt_pointer_away
    sleep 0.5
    qt_shot "$tag-after-choosing-$world"
    import -window "$WID" "ppm:$SHOT"
    qt_is_start_screen "$SHOT" ||
        qt_fail "the $tag copy left its start screen on choosing world '$world', $why [$(basename "$SHOT")]"
    want="quarrytale: cannot load world \"$world\": it is being played in another copy of the game"
    [ "$(cat "$QT_TMP/$tag.stderr")" = "$want" ] ||
        qt_fail "the $tag copy's stderr is '$(head -c 300 "$QT_TMP/$tag.stderr")', expected the one line '$want'"
    kill -TERM "$GAME_PID"
    qt_expect_exit 3 "SIGTERM to the $tag copy"
}
qt_play_flat_world
FIRST_PID=$GAME_PID
FIRST_WID=$WID
QT_PIDS+=("$FIRST_PID")

# The second copy, its output apart from the first's.
another_copy second
qt_wait_window "$FIRST_WID"
qt_wait_start_screen
expect_refused second flat "$QT_FIRST_WORLD_Y" "which the first copy plays"

# The first copy is killed: the kernel lets go of its hold on the world.
kill -KILL "$FIRST_PID"
wait "$FIRST_PID" 2>/dev/null || true
QT_PIDS=()

qt_start_game
qt_wait_window
qt_enter_flat_world
qt_mine_flat_grass 7
PLAYER_PID=$GAME_PID
PLAYER_WID=$WID
QT_PIDS+=("$PLAYER_PID")

# The linked alias, and a copy that tries it: it is the world being played.
ln -s flat.json "$WORK/worlds/alias.json"
ln -s flat.json "$WORK/world_items/alias.json"
another_copy alias
qt_wait_window "$PLAYER_WID"
qt_wait_start_screen
# The game lists the folder in the order the system gives, as Python's listdir does; the
# lines are 64 px apart.
alias_line=$(python3 -c 'import os, sys; print(os.listdir(sys.argv[1]).index("alias.json"))' "$WORK/worlds")
expect_refused alias alias $((QT_FIRST_WORLD_Y + 64 * alias_line)) "linked to world 'flat' that another copy plays"
GAME_PID=$PLAYER_PID
WID=$PLAYER_WID
QT_PIDS=()

qt_close
qt_expect_exit 3 "the close request"
qt_expect_file_text "$WORK/world_items/flat.json" $'{\n    "dirt": 1\n}' "the inventory saved by the copy after the kill"
qt_check_flat_saved 7 10 "the grid saved by the copy after the kill"
[ -z "$(find "$WORK/worlds" "$WORK/world_items" -name '*.tmp')" ] || qt_fail "a staged file was left"
[ -L "$WORK/worlds/alias.json" ] && [ -L "$WORK/world_items/alias.json" ] ||
    qt_fail "the alias's links were replaced"
qt_log "passed"
