#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures from the real game: docs/start-screen.png (the start screen
# listing the stored world of docs/screenshot-world/) and docs/world.png (that world entered,
# the player come to rest on its surface). The game runs in a private Xvfb, in a scratch copy
# of that world, so the pictures are the same on every run and nothing in the tree is written
# but them.
#   scripts/screenshots.sh [BUILD [OUT]]
#     BUILD  a build folder (default build-test, configured when it is not); the game and the
#            window tests' helpers are built there when they are missing
#     OUT    where the pictures go (default docs/); the window test window.readme_pictures
#            writes them elsewhere and compares them with docs/, so they never drift from the game
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=${1:-build-test}
out=$(mkdir -p "${2:-docs}" && cd "${2:-docs}" && pwd)
source scripts/preset_folder.sh
preset_folder_ready "$build"
[ -f "$build/CMakeCache.txt" ] || cmake --preset test -B "$build" >/dev/null
if [ ! -x "$build/quarrytale" ] || [ ! -x "$build/tests/window/wm_close" ] || [ ! -x "$build/tests/window/xwatch" ]; then
    cmake --build "$build" -j"$(($(nproc) < 6 ? $(nproc) : 6))" --target quarrytale wm_close xwatch >/dev/null
fi
build=$(cd "$build" && pwd)

source tests/window/lib.sh
qt_init "$build/quarrytale" "$build/tests/window/wm_close" "$repo" "$build/tests/window/xwatch"
qt_assets link
cp -R "$repo/docs/screenshot-world/worlds" "$repo/docs/screenshot-world/world_items" "$WORK/"
qt_start_xvfb
qt_start_game
qt_wait_window

# shoot_when_still NAME FILE: once two screenshots half a second apart are the same, the last
# one as FILE (PNG without a time or any other text in it, so the same picture is the same
# bytes).
shoot_when_still() {
    local last="" i
    for i in $(seq 40); do
        qt_shot "$1"
        if [ -n "$last" ] && [ "$(pix differ "$last" "$SHOT")" = 0 ]; then
            convert "$SHOT" -strip -define png:exclude-chunks=date,time "png:$2"
            qt_log "wrote $2"
            return 0
        fi
        last=$SHOT
        sleep 0.5
    done
    qt_fail "the screen was still changing after 20 s ($1)"
}

qt_wait_start_screen
qt_pointer_away
shoot_when_still start-screen "$out/start-screen.png"
# The first (only) world of the list.
qt_click_hold "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y" 0.3
qt_pointer_away
qt_wait_for 5 "the stored world to be entered after clicking its line ($QT_FIRST_WORLD_X,$QT_FIRST_WORLD_Y)" qt_panel_gone
shoot_when_still world "$out/world.png"
qt_close
qt_expect_exit 5 "the close request"
