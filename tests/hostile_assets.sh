#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game started in a folder whose pictures or sounds a hostile player has replaced: a
# named pipe, a link to /dev/zero, a folder, a link loop, a sparse file of gigabytes, a header
# claiming 65535 x 65535 pixels. The pictures and sounds are read before the display is looked
# for, so no display is needed: each start ends with the one line naming the whole path and
# why, status 1, nothing on stdout, and no hang (a game still running after 10 s is killed:
# a guard, not a measure of speed).
#   hostile_assets.sh GAME REPO
set -Eeuo pipefail
[ $# = 2 ] || { echo "usage: hostile_assets.sh GAME REPO" >&2; exit 2; }
GAME=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
REPO=$(cd "$2" && pwd)
TMP=$(mktemp -d "${TMPDIR:-/tmp}/quarrytale-hostile-assets.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
fail() {
    echo "FAIL [hostile_assets]: $*"
    exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/text.sh"

mkdir "$TMP/home"
GAME_DIR=$TMP/game
passed=0
# check NAME FILE KIND REASON SETUP...: with the assets copied afresh and SETUP run on FILE
# (relative to the game's folder), the game ends with status 1 and the line
# "quarrytale: cannot load KIND WHOLE_PATH: REASON" alone.
check() {
    local name=$1 file=$2 kind=$3 reason=$4
    shift 4
    rm -rf "$GAME_DIR"
    mkdir -p "$GAME_DIR"
    cp -r "$REPO/assets" "$GAME_DIR/assets"
    (cd "$GAME_DIR" && "$@" "$file")
    local keep=() rc=0
    [ -z "${ASAN_OPTIONS:-}" ] || keep+=("ASAN_OPTIONS=$ASAN_OPTIONS")
    [ -z "${UBSAN_OPTIONS:-}" ] || keep+=("UBSAN_OPTIONS=$UBSAN_OPTIONS")
    (cd "$GAME_DIR" && exec env -i PATH=/usr/bin:/bin HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/config" \
        "${keep[@]}" timeout -s KILL 10 "$GAME") </dev/null >"$TMP/out" 2>"$TMP/err" || rc=$?
    [ "$rc" != 137 ] || fail "$name: the game was still running after 10 s (stderr: $(text_shown "$TMP/err"))"
    [ "$rc" = 1 ] || fail "$name: status $rc, expected 1 (stderr: $(text_shown "$TMP/err"))"
    [ ! -s "$TMP/out" ] || fail "$name: stdout is $(text_shown "$TMP/out"), expected nothing"
    local want
    want="quarrytale: cannot load $kind $(cd "$GAME_DIR" && pwd -P)/$file: $reason"
    if [ "$(cat "$TMP/err")" != "$want" ] || ! text_is_one_line "$TMP/err"; then
        fail "$name: stderr is $(text_shown "$TMP/err"), expected the one line '$want'"
    fi
    passed=$((passed + 1))
}

fifo() { rm "$1" && mkfifo "$1"; }
link_to_zero() { rm "$1" && ln -s /dev/zero "$1"; }
folder() { rm "$1" && mkdir "$1"; }
loop() { rm "$1" && ln -s "$(basename "$1").b" "$1" && ln -s "$(basename "$1")" "$1.b"; }
sparse_5g() { truncate -s 5G "$1"; }
# A PNG header claiming 65535 x 65535 pixels, and its end: 4.2 MB of pixel data used to follow.
huge_header() {
    printf '\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0\0\0\0\0\0\0\0\0IEND\xaeB`\x82' >"$1"
}

picture=assets/images/tiles/stone.png
sound=assets/sounds/pickup.wav
check "a named pipe as a picture" "$picture" image "not a regular file" fifo
check "a picture linked to /dev/zero" "$picture" image "not a regular file" link_to_zero
check "a picture in a link loop" "$picture" image "Too many levels of symbolic links" loop
check "a header of 65535 x 65535" "$picture" image \
    "a picture of 65535 x 65535 pixels, more than 4096 on a side" huge_header
check "a named pipe as a sound" "$sound" sound "not a regular file" fifo
check "a sound linked to /dev/zero" "$sound" sound "not a regular file" link_to_zero
check "a folder as a sound" "$sound" sound "a folder, not a file" folder
check "a sparse sound of 5 GiB" "$sound" sound "larger than 4194304 bytes" sparse_5g
echo "[hostile_assets] passed: $passed starts, each one line and status 1"
