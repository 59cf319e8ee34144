#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game as a native Wayland client of Weston (its X11 back end, nested in the Xvfb:
# Weston's headless back end makes SDL's start-up crash here). SDL finds the decoration plugin,
# so the window has a title bar; the frame shows at 800x600; F11 makes it fullscreen on
# Weston's 1200x900 output (the frame then at x1.5, filling it) and back; scaled presses enter
# the world and mine; the title bar's close button saves.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
qt_init "$@"
command -v weston >/dev/null || qt_fail "needed program 'weston' is not installed"
qt_assets link
qt_save_folders
qt_write_flat_world
qt_start_xvfb 1280x1024
export XDG_RUNTIME_DIR=$QT_TMP/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No panel (its launcher could be clicked), no animations, no screen lock.
printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\nanimation=none\nstartup-animation=none\nclose-animation=none\n' \
    >"$QT_TMP/weston.ini"
weston --config="$QT_TMP/weston.ini" --backend=x11-backend.so --socket=quarrytale-wl \
    --width=1200 --height=900 >"$QT_TMP/weston.log" 2>&1 &
QT_PIDS+=($!)
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/quarrytale-wl" ] && [ -n "$(xwininfo -root -children | grep -i weston)" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/quarrytale-wl" ] || qt_fail "Weston did not start: $(tail -n 3 "$QT_TMP/weston.log" | tr "\n" " ")"
# Screenshots of the whole screen: Weston's output lies at its top-left.
WID=$(xwininfo -root | awk '/Window id:/ {print $4}')
# Weston's shell is ready once it has drawn the desktop's background (a window mapped before
# it may never be shown).
for _ in $(seq 100); do
    qt_shot weston
    [ "$(pix at "$SHOT" 600 450)" != 0,0,0 ] && break
    sleep 0.1
done
qt_expect_not_pixel "$SHOT" 600 450 0,0,0 "Weston's desktop background"
# Weston's window gets the keyboard, and sees the pointer come in from outside it.
WESTON_WID=$(xwininfo -root -children | awk '/[Ww]eston/ {print $1; exit}')
xdotool windowfocus "$WESTON_WID"
xdotool mousemove --sync 1250 1000
xdotool mousemove --sync 1190 890

(cd "$WORK" && exec env --default-signal=INT,TERM,HUP SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=quarrytale-wl \
    SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$QT_TMP/config" "$GAME") \
    </dev/null >"$QT_TMP/game.stdout" 2>"$QT_TMP/game.stderr" &
GAME_PID=$!

# frame_box SHOT: sets BOX to "X Y W H", the sky-blue area of the screenshot (the frame's view,
# its edges being sky on the start screen and in the flat world).
frame_box() {
    BOX=$(python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
from pix import Image
im = Image(sys.argv[2])
sky = (90, 150, 250)
xs, ys = [], []
for y in range(0, im.height):
    row = im.pixels[y * im.width * 3:(y + 1) * im.width * 3]
    if bytes(sky) not in row:
        continue
    for x in range(im.width):
        if row[3 * x:3 * x + 3] == bytes(sky):
            xs.append(x); ys.append(y)
if xs:
    print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
' "$QT_DIR" "$1")
}
wait_box() { # "X Y W H" (a pattern) WHAT
    for _ in $(seq 50); do
        qt_game_running || qt_fail "the game ended under Wayland (stderr: $(qt_game_stderr))"
        qt_shot wayland
        frame_box "$SHOT"
        # shellcheck disable=SC2053  # a pattern
        [[ $BOX == $1 ]] && return 0
        sleep 0.2
    done
    qt_fail "$2: the frame's sky spans '$BOX' in Weston's output (x y w h), expected '$1' [$(basename "$SHOT")]"
}
wait_box "* * 800 600" "the window as it opens"
read -r BX BY _ _ <<<"$BOX"
grep -qi 'no plugins found' "$QT_TMP/game.stderr" &&
    qt_fail "SDL found no decoration plugin: $(qt_game_stderr)"
# A title bar above the frame: not the desktop's background, not the frame.
qt_expect_not_pixel "$SHOT" $((BX + 400)) $((BY - 10)) "$SKY" "the title bar above the window"
title=$(pix at "$SHOT" $((BX + 400)) $((BY - 10)))
qt_log "title bar colour $title, frame at $BX,$BY"

# Into the world at its line, with Weston's window given the keyboard.
# (Weston gives the pointer to a surface once it has moved over it: no sign of it shows, so the
# pointer waits there a moment, here and below.)
xdotool mousemove $((BX + 290)) $((BY + 120))
sleep 0.5
qt_click_hold $((BX + 300)) $((BY + 130)) 0.3
xdotool mousemove 1190 890
for _ in $(seq 50); do [ -e "$WORK/world_items/flat.json" ] && break; sleep 0.1; done
[ -e "$WORK/world_items/flat.json" ] || qt_fail "a hold on the world's line did not enter it under Wayland"
# The player landed on the grass, in the frame at (BX, BY) of Weston's output.
landed_in_box() {
    convert "$1" -crop "800x600+$BX+$BY" +repage "ppm:$QT_TMP/box-frame.ppm" &&
        qt_is_landed_on_flat "$QT_TMP/box-frame.ppm"
}
qt_wait_for 10 "the player to land in world 'flat' under Wayland" landed_in_box

# F11: fullscreen over Weston's whole output, x1.5.
xdotool key F11
# (The world's sky: the frame's top and full width.)
wait_box "0 0 1200 *" "after F11 under Wayland"
qt_wait_setting fullscreen true "after F11 under Wayland"
# Mine grass cell (7,10) at its scaled place, frame (496,412) -> output (744,618).
xdotool mousemove 740 610
sleep 0.5
qt_click_hold 744 618 1.5
xdotool mousemove 1190 890
xdotool key F11
wait_box "* * 800 *" "after F11 again under Wayland"
read -r BX BY _ _ <<<"$BOX"

# The title bar's close button, at its right end.
xdotool mousemove $((BX + 780)) $((BY - 12))
sleep 0.5
qt_click_hold $((BX + 790)) $((BY - 12)) 0.1
qt_expect_exit 5 "the title bar's close button under Wayland"
qt_check_flat_saved 7 10 "the grid saved by the close button under Wayland"
qt_log "passed"
