#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SDL_GAMECONTROLLERCONFIG_FILE is read by the game itself, within its bound: a named pipe that
# nothing writes (SDL would wait on it for ever), a folder, and a file of 6 MB (SDL would parse it
# for seconds, behind a black window) each give one line on stderr naming the file, and the game
# shows its start screen at once and closes as ever; a file within the bound gives no line.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_start_xvfb
mkfifo "$QT_TMP/pipe"
mkdir "$QT_TMP/folder"
# 6 MB of mapping lines for joysticks nobody has (SDL's own format).
python3 - "$QT_TMP/big.txt" "$QT_TMP/small.txt" <<'PY'
import sys
line = "03000000{:024x},Nobody's stick {},a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n"
with open(sys.argv[1], "w") as f:
    n = 0
    while f.tell() < 6_000_000:
        f.write(line.format(n, n))
        n += 1
with open(sys.argv[2], "w") as f:
    f.write("# the player's own\n" + line.format(1, 1))
PY
for file in pipe folder big.txt small.txt; do
    export SDL_GAMECONTROLLERCONFIG_FILE=$QT_TMP/$file
    qt_start_game
    qt_wait_window
    qt_wait_start_screen
    qt_close
    qt_expect_exit 3 "the close with SDL_GAMECONTROLLERCONFIG_FILE=$file"
    lines=$(grep -c "SDL_GAMECONTROLLERCONFIG_FILE $QT_TMP/$file" "$QT_TMP/game.stderr" || true)
    if [ "$file" = small.txt ]; then
        [ "$lines" = 0 ] || qt_fail "a mapping file within the bound was refused: $(qt_game_stderr)"
    else
        [ "$lines" = 1 ] || qt_fail "SDL_GAMECONTROLLERCONFIG_FILE=$file: $lines lines naming it, expected one (stderr: $(qt_game_stderr))"
    fi
    qt_log "$file: $(grep -h "GAMECONTROLLER" "$QT_TMP/game.stderr" || echo "nothing said")"
done
qt_log "passed"
