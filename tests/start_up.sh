#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game started where nobody can see a window: --help, --version and a wrong argument
# answer with no display and no assets; with no display reachable the game ends at once with
# one line on stderr and status 1 (it used to run unseen on SDL's offscreen driver until
# killed); a failure handed over by the launcher is told the same way; with no HOME and no
# XDG_CONFIG_HOME one line says the settings will not be kept. No display is used.
#   start_up.sh GAME REPO VERSION   (VERSION: the project's, as CMake has it)
set -Eeuo pipefail
[ $# = 3 ] || { echo "usage: start_up.sh GAME REPO VERSION" >&2; exit 2; }
GAME=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
REPO=$(cd "$2" && pwd)
VERSION=$3
TMP=$(mktemp -d "${TMPDIR:-/tmp}/quarrytale-start-up.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
fail() {
    echo "FAIL [start_up]: $*"
    exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/text.sh"
shown() { text_shown "$1"; }

# run NAME FOLDER [VAR=VALUE...] -- [ARG...]: the game in FOLDER with only PATH, HOME, the
# sanitizers' settings and the given variables, stdin empty; sets RC. A game still running after 10 s is killed (RC 124).
run() {
    local name=$1 folder=$2
    shift 2
    local vars=()
    while [ "$1" != -- ]; do
        vars+=("$1")
        shift
    done
    shift
    OUT=$TMP/$name.out
    ERR=$TMP/$name.err
    RC=0
    # The sanitizers' settings pass, so a sanitizer build is checked as it is told to be.
    local keep=()
    [ -z "${ASAN_OPTIONS:-}" ] || keep+=("ASAN_OPTIONS=$ASAN_OPTIONS")
    [ -z "${UBSAN_OPTIONS:-}" ] || keep+=("UBSAN_OPTIONS=$UBSAN_OPTIONS")
    (cd "$folder" && exec env -i PATH=/usr/bin:/bin HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/config" \
        "${keep[@]}" "${vars[@]}" timeout -s KILL 10 "$GAME" "$@") </dev/null >"$OUT" 2>"$ERR" || RC=$?
    [ "$RC" != 137 ] || fail "$name: the game was still running after 10 s (stderr: $(shown "$ERR"))"
}

# expect NAME STATUS STDOUT STDERR: the status and both outputs, exactly.
expect() {
    [ "$RC" = "$2" ] || fail "$1: status $RC, expected $2 (stderr: $(shown "$ERR"))"
    [ "$(cat "$OUT")" = "$3" ] || fail "$1: stdout is $(shown "$OUT"), expected '$3'"
    [ "$(cat "$ERR")" = "$4" ] || fail "$1: stderr is $(shown "$ERR"), expected '$4'"
    # Every line ends with a newline.
    text_ends_line "$OUT" || fail "$1: stdout does not end its line"
    text_ends_line "$ERR" || fail "$1: stderr does not end its line"
}

# An empty folder (no assets, nothing to load) and no display.
mkdir "$TMP/empty" "$TMP/home"
usage=$("$GAME" --help)
case $usage in
"Usage: quarrytale [--help | --version]"*) ;;
*) fail "--help does not begin with the usage line: $usage" ;;
esac
run help "$TMP/empty" -- --help
expect "--help" 0 "$usage" ""
run version "$TMP/empty" -- --version
expect "--version" 0 "quarrytale $VERSION" ""
while IFS='|' read -r args line; do
    # shellcheck disable=SC2086  # the words are the arguments ("" is one empty argument)
    if [ -n "$args" ]; then run wrong "$TMP/empty" -- $args; else run wrong "$TMP/empty" -- ""; fi
    expect "argument(s) '$args'" 2 "" "quarrytale: $line
$usage"
done <<'CASES'
-h|unknown option '-h'
--fullscren|unknown option '--fullscren'
--help --version|--help and --version are each taken alone
worlds/a.json|unexpected argument 'worlds/a.json' (the game takes none)
|unexpected argument '' (the game takes none)
CASES
[ -z "$(ls -A "$TMP/empty")" ] || fail "--help, --version or a wrong argument wrote in the folder: $(ls -A "$TMP/empty")"

# A folder the game could run in, but no display to run on: one line, status 1, nothing
# written. A display number nobody serves, for a DISPLAY that cannot be opened.
mkdir -p "$TMP/game/worlds" "$TMP/game/world_items"
ln -s "$REPO/assets" "$TMP/game/assets"
free=99
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done
while IFS='|' read -r name vars line; do
    # shellcheck disable=SC2086  # VAR=VALUE words
    run "$name" "$TMP/game" ${vars//@/$free} --
    expect "$name" 1 "" "quarrytale: ${line//@/$free}"
done <<'CASES'
no display||no display: DISPLAY is not set and WAYLAND_DISPLAY is not set
empty ones|DISPLAY= WAYLAND_DISPLAY=|no display: DISPLAY is not set and WAYLAND_DISPLAY is not set
display nobody serves|DISPLAY=:@|no display: cannot open the X display ":@" (DISPLAY): x11 not available
wayland without its folder|WAYLAND_DISPLAY=wayland-@|no display: DISPLAY is not set and WAYLAND_DISPLAY is "wayland-@" but XDG_RUNTIME_DIR, where it is found, is not set
the launcher's failure|QUARRYTALE_LAUNCH_FAILURE=cannot_make_the_folder|cannot_make_the_folder
CASES
[ "$(cd "$TMP/game" && find . -mindepth 1 -not -path './assets' | sort | tr '\n' ' ')" = "./world_items ./worlds " ] ||
    fail "a start without a display wrote: $(cd "$TMP/game" && find . -mindepth 1 | sort | tr '\n' ' ')"

# With neither HOME nor XDG_CONFIG_HOME (empty ones count as none) there is no settings file:
# the game says so once, before anything else it tells.
run "no home" "$TMP/game" HOME= XDG_CONFIG_HOME= --
expect "no HOME nor XDG_CONFIG_HOME" 1 "" "quarrytale: neither HOME nor XDG_CONFIG_HOME is set: the settings will not be kept
quarrytale: no display: DISPLAY is not set and WAYLAND_DISPLAY is not set"

# The launcher's failure comes first, even with nothing to load.
run "failure, empty folder" "$TMP/empty" DISPLAY=:$free "QUARRYTALE_LAUNCH_FAILURE=HOME is not set" --
expect "the launcher's failure in an empty folder" 1 "" "quarrytale: HOME is not set"
echo "[start_up] passed"
