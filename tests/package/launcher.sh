#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed launcher, bin/quarrytale, unpacked into scratch roots (no X needed): it makes
# the player's folder, links its assets to the installed pictures (again after the install
# moved), runs the game there with no arguments and passes its status through; arguments go
# to the game as they are, with nothing made; when no folder can be made, or assets is the
# player's own, it hands the failure to the game (which tells it in one line and in a box),
# and the game never starts.
source "$(dirname "$0")/common.sh"
pkg_init "$@"

root=$PKG_TMP/root
pkg_unpack "$root"
launcher=$root/usr/bin/quarrytale
game=$root/usr/libexec/quarrytale/quarrytale
[ -x "$launcher" ] || pkg_fail "the package has no executable usr/bin/quarrytale"
[ -x "$game" ] || pkg_fail "the package has no executable usr/libexec/quarrytale/quarrytale"

# A stand-in for the game reports where it ran, with which arguments and which assets, then
# ends with a status of its own choosing. A failure handed to it, or arguments, it reports in
# files of their own, as the game tells the one and answers the others without starting.
cp "$game" "$PKG_TMP/real-game"
cat >"$game" <<'SH'
#!/bin/sh
if [ -n "${QUARRYTALE_LAUNCH_FAILURE+set}" ]; then
    printf '%s\n' "$QUARRYTALE_LAUNCH_FAILURE" >"$STUB_REPORT.failure"
    echo "quarrytale: $QUARRYTALE_LAUNCH_FAILURE" >&2
    exit 1
fi
if [ $# -gt 0 ]; then
    { pwd -P; printf '%s\n' "$@"; } >"$STUB_REPORT.args"
    exit 0
fi
{ pwd -P; echo "$#"; readlink assets; ls -d worlds world_items; } >"$STUB_REPORT"
exit "${STUB_STATUS:-0}"
SH
chmod +x "$game"
export STUB_REPORT=$PKG_TMP/stub.report

# run_launcher NAME [VAR=VALUE...] [-- ARG...]: runs the launcher with the arguments in a clean
# environment (PATH, the stand-in's variables and the given ones); sets RC, ERR (its stderr
# file).
run_launcher() {
    local name=$1
    shift
    ERR=$PKG_TMP/$name.stderr
    rm -f "$STUB_REPORT" "$STUB_REPORT.failure" "$STUB_REPORT.args"
    RC=0
    local vars=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        vars+=("$1")
        shift
    done
    [ $# = 0 ] || shift
    env -i PATH=/usr/bin:/bin STUB_REPORT="$STUB_REPORT" STUB_STATUS="${STUB_STATUS:-0}" "${vars[@]}" \
        "${LAUNCHER:-$launcher}" "$@" </dev/null >"$PKG_TMP/$name.stdout" 2>"$ERR" || RC=$?
}

# expect_ran NAME DATA_DIR PICTURES STATUS: the game ran in DATA_DIR with no arguments,
# assets linking to PICTURES, the worlds' folders made, and its status came through.
expect_ran() {
    [ -f "$STUB_REPORT" ] || pkg_fail "$1: the game did not run (status $RC, stderr: $(cat "$ERR"))"
    local want
    want=$(printf '%s\n0\n%s\nworld_items\nworlds' "$(cd "$2" && pwd -P)" "$3")
    [ "$(cat "$STUB_REPORT")" = "$want" ] ||
        pkg_fail "$1: the game saw (folder, argument count, assets link, folders) '$(tr '\n' '|' <"$STUB_REPORT")', expected '$(tr '\n' '|' <<<"$want")'"
    [ "$RC" = "$4" ] || pkg_fail "$1: the launcher's status is $RC, the game's was $4"
    [ ! -s "$ERR" ] || pkg_fail "$1: the launcher wrote to stderr: $(cat "$ERR")"
}

# expect_refused NAME WORDS: the failure saying WORDS handed to the game, which told it in one
# line and ended with status 1; the game never started.
expect_refused() {
    [ ! -f "$STUB_REPORT" ] || pkg_fail "$1: the game started, it should not have"
    [ -f "$STUB_REPORT.failure" ] || pkg_fail "$1: no failure was handed to the game (status $RC, stderr: $(cat "$ERR"))"
    grep -qF -- "$2" "$STUB_REPORT.failure" || pkg_fail "$1: the failure handed to the game does not say '$2': $(cat "$STUB_REPORT.failure")"
    [ "$RC" = 1 ] || pkg_fail "$1: the launcher's status is $RC, the game's was 1"
    pkg_one_line "$ERR" "$1"
}

pictures=$(cd "$root/usr/share/quarrytale/assets" && pwd -P)

# Where the folder is, by HOME and XDG_DATA_HOME, and the status passed through.
home=$PKG_TMP/home
mkdir -p "$home"
while IFS='|' read -r name status xdg data; do
    data=${data//@/$PKG_TMP}
    vars=(HOME="$home")
    [ -z "$xdg" ] || vars+=(XDG_DATA_HOME="${xdg//@/$PKG_TMP}")
    STUB_STATUS=$status run_launcher "$name" "${vars[@]}"
    expect_ran "$name" "$data" "$pictures" "$status"
done <<'CASES'
home|0||@/home/.local/share/quarrytale
xdg with spaces|0|@/my data home|@/my data home/quarrytale
status 3 passes|3||@/home/.local/share/quarrytale
status 255 passes|255||@/home/.local/share/quarrytale
xdg absolute|0|@/xdg|@/xdg/quarrytale
xdg relative ignored|0|xdg|@/home/.local/share/quarrytale
CASES

# A second start keeps what is there: a world in the folder stays as it was.
data=$home/.local/share/quarrytale
printf 'kept' >"$data/worlds/w.json"
run_launcher again HOME="$home"
expect_ran "again" "$data" "$pictures" 0
[ "$(cat "$data/worlds/w.json")" = kept ] || pkg_fail "a second start changed worlds/w.json"

# Started through a link to the launcher, from elsewhere.
mkdir -p "$PKG_TMP/elsewhere"
ln -s "$launcher" "$PKG_TMP/elsewhere/qt"
ln -s "$PKG_TMP/elsewhere/qt" "$PKG_TMP/qt2"
LAUNCHER=$PKG_TMP/qt2 run_launcher "through links" HOME="$home"
expect_ran "through links" "$data" "$pictures" 0

# The install moved (to a path with a space): assets follows it; the old place is gone.
mv "$root" "$PKG_TMP/moved root"
LAUNCHER="$PKG_TMP/moved root/usr/bin/quarrytale" run_launcher moved HOME="$home"
expect_ran "install moved" "$data" "$(cd "$PKG_TMP/moved root/usr/share/quarrytale/assets" && pwd -P)" 0
mv "$PKG_TMP/moved root" "$root"

# The player's own assets folder is left alone.
mine=$PKG_TMP/mine
mkdir -p "$mine/quarrytale/assets/images"
printf 'mine' >"$mine/quarrytale/assets/images/icon.png"
run_launcher "own assets" HOME="$home" XDG_DATA_HOME="$mine"
expect_refused "own assets" "$mine/quarrytale/assets"
[ "$(cat "$mine/quarrytale/assets/images/icon.png")" = mine ] || pkg_fail "own assets: the player's file was changed"

# No folder can be made. (As root a folder without write permission is still writable, so a
# regular file stands where a folder should be, which no one can make folders in.)
printf 'x' >"$PKG_TMP/a-file"
mkdir -p "$PKG_TMP/blocked/quarrytale"
printf 'x' >"$PKG_TMP/blocked/quarrytale/worlds"
while IFS='|' read -r name words vars; do
    # shellcheck disable=SC2086  # VAR=VALUE words
    run_launcher "$name" ${vars//@/$PKG_TMP}
    expect_refused "$name" "${words//@/$PKG_TMP}"
done <<'CASES'
HOME is a file|@/a-file/.local/share/quarrytale|HOME=@/a-file
XDG_DATA_HOME is a file|@/a-file/quarrytale|HOME=@/home XDG_DATA_HOME=@/a-file
no HOME|HOME is not set|
worlds is a file|@/blocked/quarrytale|HOME=@/home XDG_DATA_HOME=@/blocked
CASES
if [ "$(id -u)" != 0 ]; then
    mkdir -p "$PKG_TMP/locked"
    chmod 555 "$PKG_TMP/locked"
    run_launcher "unwritable HOME" HOME="$PKG_TMP/locked"
    expect_refused "unwritable HOME" "$PKG_TMP/locked/.local/share/quarrytale"
    chmod 755 "$PKG_TMP/locked"
else
    pkg_log "as root a read-only HOME is writable; the files in its place stand for it"
fi

# Arguments go to the game as they are, from where the launcher was started, even where no
# folder could be made; nothing is made.
mkdir -p "$PKG_TMP/caller"
cd "$PKG_TMP/caller"
while IFS='|' read -r name vars; do
    # shellcheck disable=SC2086  # VAR=VALUE words
    run_launcher "$name" ${vars//@/$PKG_TMP} -- --version "two words"
    [ -f "$STUB_REPORT.args" ] || pkg_fail "$name: the game was not given the arguments (status $RC, stderr: $(cat "$ERR"))"
    [ "$(cat "$STUB_REPORT.args")" = "$(printf '%s\n--version\ntwo words' "$(cd "$PKG_TMP/caller" && pwd -P)")" ] ||
        pkg_fail "$name: the game saw (folder, arguments) '$(tr '\n' '|' <"$STUB_REPORT.args")'"
    [ "$RC" = 0 ] && [ ! -s "$ERR" ] || pkg_fail "$name: status $RC, stderr: $(cat "$ERR")"
done <<'CASES'
arguments|HOME=@/fresh-home
arguments, HOME a file|HOME=@/a-file
arguments, no HOME|
CASES
cd "$PKG_TMP"
[ ! -e "$PKG_TMP/fresh-home" ] || pkg_fail "arguments: the launcher made $PKG_TMP/fresh-home"

# A failure left in the environment is not the launcher's: the game starts.
run_launcher "stale failure" HOME="$home" QUARRYTALE_LAUNCH_FAILURE="not this one"
expect_ran "stale failure" "$data" "$pictures" 0

# The real game answers through the launcher where no folder can be made, and tells the
# launcher's failure itself.
cp "$PKG_TMP/real-game" "$game"
run_launcher "real --version" HOME="$PKG_TMP/a-file" -- --version
[ "$RC" = 0 ] && [ "$(cat "$PKG_TMP/real --version.stdout")" = "quarrytale $(dpkg-deb -f "$DEB" Version)" ] ||
    pkg_fail "real game: quarrytale --version with HOME a file: status $RC, stdout '$(cat "$PKG_TMP/real --version.stdout")', stderr '$(cat "$ERR")'"
run_launcher "real --help" HOME="$PKG_TMP/a-file" -- --help
[ "$RC" = 0 ] && grep -q '^Usage: quarrytale' "$PKG_TMP/real --help.stdout" || pkg_fail "real game: quarrytale --help: status $RC"
run_launcher "real wrong argument" HOME="$home" -- --bad
[ "$RC" = 2 ] && grep -q '^Usage: quarrytale' "$ERR" || pkg_fail "real game: quarrytale --bad: status $RC, stderr '$(head -c 200 "$ERR")'"
run_launcher "real HOME a file" HOME="$PKG_TMP/a-file"
[ "$RC" = 1 ] || pkg_fail "real game, HOME a file: status $RC, expected 1"
pkg_one_line "$ERR" "real game, HOME a file"
[ "$(cat "$ERR")" = "quarrytale: cannot make a writable folder for the worlds at $PKG_TMP/a-file/.local/share/quarrytale" ] ||
    pkg_fail "real game, HOME a file: stderr is '$(cat "$ERR")'"

# The real game, its pictures incomplete: its own one line and status 1 come through.
rm "$root/usr/share/quarrytale/assets/images/tiles/stone.png"
run_launcher "real game" HOME="$home"
[ "$RC" = 1 ] || pkg_fail "real game without tiles/stone.png: status $RC, expected the game's 1"
pkg_one_line "$ERR" "real game without tiles/stone.png"
grep -qF 'tiles/stone.png' "$ERR" || pkg_fail "real game: the game's message does not name tiles/stone.png: $(cat "$ERR")"
pkg_log "passed"
