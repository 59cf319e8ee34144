# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts in this folder: a scratch working folder with the game's assets linked
# in, starting the game there, its pointer and its screen, and ending everything at exit. The game
# runs in a private Xvfb, driven with xdotool and seen through screenshots; or, given DRIVE (the
# library tests/kill/headless_drive.c builds), on SDL's dummy video with no X server at all, the
# pointer and the screenshots through that library.
#   source common.sh; kill_init GAME REPO [DRIVE]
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
    [ $# -ge 2 ] || { echo "usage: $(basename "$0") GAME REPO [DRIVE]" >&2; exit 2; }
    GAME=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    REPO=$(cd "$2" && pwd)
    DRIVE=""
    if [ -n "${3:-}" ]; then
        DRIVE=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
        [ -f "$DRIVE" ] || kill_fail "the headless drive library '$3' is missing"
    fi
    local tool tools=(python3)
    [ -n "$DRIVE" ] || tools+=(Xvfb xdotool import)
    for tool in "${tools[@]}"; do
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
    if [ -n "$DRIVE" ]; then
        # Nothing to reach a display through: the game finds SDL's dummy driver alone.
        unset DISPLAY WAYLAND_DISPLAY
    else
        xvfb_start "$KT" || kill_fail "$XVFB_ERROR"
    fi
}

# Starts the game in the working folder, with a scratch config folder; sets GAME_PID. Headless,
# each start has a new command folder ($KT/drive).
launch_game() {
    local run=(env SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$KT/config")
    if [ -n "$DRIVE" ]; then
        rm -rf "$KT/drive"
        mkdir "$KT/drive"
        DRIVE_COMMANDS=0
        run+=(SDL_VIDEODRIVER=dummy LD_PRELOAD="$DRIVE" QUARRYTALE_DRIVE_DIR="$KT/drive")
    fi
    (cd "$WORK" && exec "${run[@]}" "$GAME") </dev/null >"$KT/game.stdout" 2>"$KT/game.stderr" &
    GAME_PID=$!
}

# drive COMMAND...: one command to the headless game (tests/kill/headless_drive.c says which).
drive() {
    DRIVE_COMMANDS=$((DRIVE_COMMANDS + 1))
    printf '%s\n' "$*" >"$KT/drive/.next"
    mv "$KT/drive/.next" "$KT/drive/cmd.$DRIVE_COMMANDS"
}

# Starts the game and waits for its window (headless: its first frame); sets GAME_PID and WID.
start_game() {
    launch_game
    if [ -n "$DRIVE" ]; then
        local i
        for i in $(seq 300); do
            [ -e "$KT/drive/shown" ] && return 0
            kill -0 "$GAME_PID" 2>/dev/null || break
            sleep 0.05
        done
        kill_fail "no game frame within 15 s"
    fi
    WID=$(timeout 15 xdotool search --sync --onlyvisible --name "^${QT_CAPTION}\$" 2>/dev/null | head -n 1) || WID=""
    [ -n "$WID" ] || kill_fail "no game window within 15 s"
}

# pointer_down X Y, pointer_up: the left button pressed at window point (X, Y), and released.
pointer_down() {
    if [ -n "$DRIVE" ]; then
        drive down "$1" "$2"
    else
        xdotool mousemove --window "$WID" "$1" "$2" mousedown 1
    fi
}
pointer_up() {
    if [ -n "$DRIVE" ]; then
        drive up
    else
        xdotool mouseup 1
    fi
}

# shot FILE: what the screen shows, as a PPM: under X the whole screen (the game's window on the
# X server's background), headless the game's next frame (waited for up to 5 s).
shot() {
    if [ -z "$DRIVE" ]; then
        import -window root "ppm:$1" 2>/dev/null
        return
    fi
    rm -f "$1"
    drive shot "$1"
    local i
    for i in $(seq 500); do
        [ -e "$1" ] && return 0
        kill -0 "$GAME_PID" 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}

# Holds the left button on the first world line until the game has entered that world.
enter_first_world() {
    pointer_down "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y"
    sleep 0.2
    pointer_up
}

# Waits for the game to end; sets GAME_RC.
wait_game() {
    GAME_RC=0
    # (bash's own "Killed" notice goes to the braces' stderr)
    { wait "$GAME_PID"; } 2>/dev/null || GAME_RC=$?
    GAME_PID=""
}
