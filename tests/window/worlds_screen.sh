#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The worlds screen from the start screen's panel (Esc, Worlds), worked with the keys alone: the
# world played last ("alpha") is listed first; Rename takes "gamma" in its place (every file of
# the world moved, the other world untouched); Copy makes "gamma copy" from the stored files;
# Delete, asked first, moves "gamma copy"'s files to the desktop's trash: the test's own
# XDG_DATA_HOME/Trash, with a .trashinfo for each file naming where it was, and the files
# themselves as they were. The start screen lists the worlds anew when the screen is left.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
mkdir -p "$WORK/world_info"
export XDG_DATA_HOME=$QT_TMP/data
mkdir -p "$XDG_DATA_HOME"
TRASH=$XDG_DATA_HOME/Trash

# Two worlds: "alpha" played last (its grid file the newer), "beta" before it.
qt_write_flat_world
mv "$WORK/worlds/flat.json" "$WORK/worlds/alpha.json"
cp "$WORK/worlds/alpha.json" "$WORK/worlds/beta.json"
printf '{"stone": 3}' >"$WORK/world_items/alpha.json"
printf '{"dirt": 1}' >"$WORK/world_items/beta.json"
touch -d '2026-01-02 10:00' "$WORK/worlds/beta.json" "$WORK/world_items/beta.json"
touch -d '2026-01-03 10:00' "$WORK/worlds/alpha.json" "$WORK/world_items/alpha.json"
alpha_grid=$(sha256sum <"$WORK/worlds/alpha.json")

# The files of world NAME under worlds/, world_items/ and world_info/, one a line.
files_of() {
    (cd "$WORK" && for d in worlds world_items world_info; do
        [ -f "$d/$1.json" ] && echo "$d/$1.json"
    done) || true
}
# wait_files WHAT TEST...: waits up to 5 s for the shell test TEST to hold.
wait_files() {
    local what=$1
    shift
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    qt_fail "gave up after 5 s waiting for $what (files: $(qt_world_files))"
}
key() {
    xdotool key --delay 120 "$@"
}

qt_start_xvfb
qt_start_game
qt_wait_window
qt_wait_start_screen
qt_pointer_away

# Esc, Worlds: the worlds screen, "alpha" lit first; its panel, Rename, the name edited.
key Escape Return
key Return Return
sleep 0.3
key BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 100 gamma
key Return
wait_files "the rename of \"alpha\" as \"gamma\"" test -f "$WORK/worlds/gamma.json"
wait_files "\"alpha\"'s files gone" test ! -e "$WORK/worlds/alpha.json" -a ! -e "$WORK/world_items/alpha.json"
[ "$(sha256sum <"$WORK/worlds/gamma.json")" = "$alpha_grid" ] || qt_fail "gamma's grid is not alpha's"
qt_expect_file_text "$WORK/world_items/gamma.json" '{"stone": 3}' "the rename of alpha's items"
qt_expect_file_text "$WORK/world_items/beta.json" '{"dirt": 1}' "beta after the rename"
qt_shot worlds-screen

# "gamma" lit after its rename: its panel, Copy.
key Return Down Return
wait_files "the copy \"gamma copy\"" test -f "$WORK/worlds/gamma copy.json" -a -f "$WORK/world_items/gamma copy.json"
[ "$(sha256sum <"$WORK/worlds/gamma copy.json")" = "$alpha_grid" ] || qt_fail "the copy's grid is not gamma's"
qt_expect_file_text "$WORK/world_items/gamma copy.json" '{"stone": 3}' "the copy's items"
[ -f "$WORK/worlds/gamma.json" ] || qt_fail "the copy took gamma away"
copy_files=$(files_of "gamma copy")
declare -A copy_sha=()
while read -r f; do copy_sha[$f]=$(sha256sum <"$WORK/$f"); done <<<"$copy_files"

# "gamma copy" lit after the copy: its panel, Delete, and the question's Delete.
qt_shot before-delete
before_delete=$SHOT
key Return Down Down Return
qt_wait_settled 3 "the question whether to delete \"gamma copy\"" "$before_delete"
qt_shot delete-question
key Return
copy_gone() { [ -z "$(files_of "gamma copy")" ]; }
wait_files "\"gamma copy\"'s files gone" copy_gone
[ -f "$WORK/worlds/gamma.json" ] && [ -f "$WORK/worlds/beta.json" ] ||
    qt_fail "the delete of \"gamma copy\" took another world: $(qt_world_files)"

# The trash holds each file as it was, with a .trashinfo naming where it was.
problem=$(python3 - "$TRASH" "$WORK" <<PY 2>&1
import hashlib, os, sys, urllib.parse
trash, work = sys.argv[1:]
want = {os.path.join(work, f): s for f, s in [line.split("\t") for line in """$(
    while read -r f; do printf '%s\t%s\n' "$f" "${copy_sha[$f]}"; done <<<"$copy_files"
)""".splitlines() if line]}
info_dir = os.path.join(trash, "info")
if not os.path.isdir(info_dir):
    sys.exit(f"no folder {info_dir}")
found = {}
for name in sorted(os.listdir(info_dir)):
    if not name.endswith(".trashinfo"):
        sys.exit(f"{name} in the trash's info folder is no .trashinfo")
    with open(os.path.join(info_dir, name)) as f:
        lines = f.read().splitlines()
    if not lines or lines[0] != "[Trash Info]":
        sys.exit(f"{name} does not begin with [Trash Info]: {lines[:1]}")
    keys = dict(l.split("=", 1) for l in lines[1:] if "=" in l)
    if "DeletionDate" not in keys or "Path" not in keys:
        sys.exit(f"{name} lacks Path or DeletionDate: {keys}")
    path = urllib.parse.unquote(keys["Path"])
    kept = os.path.join(trash, "files", name[: -len(".trashinfo")])
    with open(kept, "rb") as f:
        found[path] = hashlib.sha256(f.read()).hexdigest() + "  -"
if found != want:
    sys.exit(f"the trash holds {sorted(found)}, expected {sorted(want)}"
             + ("" if set(found) != set(want) else " (their contents differ)"))
PY
) || qt_fail "the trash after the delete: $problem"

# Esc back to the start screen's panel, and again to the start screen, which lists the worlds
# anew: "beta" and "gamma".
key Escape Escape
qt_wait_start_screen
qt_close
qt_expect_exit 3 "the close on the start screen"
qt_expect_world_files "world_items/beta.json world_items/gamma.json worlds/beta.json worlds/gamma.json " \
    "the rename, the copy and the delete"
qt_log "passed"
