# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts in this folder: a private Xvfb, a scratch working folder with the game's
# assets linked in, starting the game there and ending everything at exit.
#   source common.sh; kill_init GAME REPO
set -Eeuo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../screen.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"
KT=""
GAME_PID=""

kill_log() { printf '[%s] %s\n' "$(basename "$0" .sh)" "$*"; }
kill_fail() {
    echo "FAIL [$(basename "$0" .sh)]: $*"
    [ -n "$KT" ] && [ -f "$KT/game.stderr" ] && sed 's/^/  game stderr: /' "$KT/game.stderr" | head -n 5
    exit 1
}

kill_cleanup() {
    local rc=$?
    set +e
    if [ -n "$GAME_PID" ]; then
        kill -KILL "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
    fi
    xvfb_stop
    [ -n "$KT" ] && rm -rf "$KT"
    exit "$rc"
}

kill_init() {
    [ $# -ge 2 ] || { echo "usage: $(basename "$0") GAME REPO" >&2; exit 2; }
    GAME=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    REPO=$(cd "$2" && pwd)
    local tool
    for tool in Xvfb xdotool python3; do
        command -v "$tool" >/dev/null || kill_fail "needed program '$tool' is not installed"
    done
    [ -x "$GAME" ] || kill_fail "game binary '$GAME' is missing"
    [ -d "$REPO/assets/images" ] || kill_fail "no assets/images in '$REPO'"
    trap kill_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    KT=$(mktemp -d "${TMPDIR:-/tmp}/quarrytale-kill.XXXXXX")
    WORK=$KT/work
    mkdir -p "$WORK/worlds" "$WORK/world_items"
    # A HOME of its own, as every test that runs the game side by side with others has.
    export HOME=$KT/home
    mkdir "$HOME"
    unset XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
    ln -s "$REPO/assets" "$WORK/assets"
    xvfb_start "$KT" || kill_fail "$XVFB_ERROR"
}

# Starts the game in the working folder, with a scratch config folder; sets GAME_PID.
launch_game() {
    (cd "$WORK" && exec env SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$KT/config" "$GAME") </dev/null >"$KT/game.stdout" 2>"$KT/game.stderr" &
    GAME_PID=$!
}

# Starts the game and waits for its window; sets GAME_PID and WID.
start_game() {
    launch_game
    WID=$(timeout 15 xdotool search --sync --onlyvisible --name "^${QT_CAPTION}\$" 2>/dev/null | head -n 1) || WID=""
    [ -n "$WID" ] || kill_fail "no game window within 15 s"
}

# Holds the left button on the first world line until the game has entered that world.
enter_first_world() {
    xdotool mousemove --window "$WID" "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y" mousedown 1
    sleep 0.2
    xdotool mouseup 1
}

# Waits for the game to end; sets GAME_RC.
wait_game() {
    GAME_RC=0
    # (bash's own "Killed" notice goes to the braces' stderr)
    { wait "$GAME_PID"; } 2>/dev/null || GAME_RC=$?
    GAME_PID=""
}
