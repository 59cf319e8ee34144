#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window itself: its caption and size, the start screen it shows first,
# and a window manager's close request (WM_DELETE_WINDOW) ending the game
# promptly with status 0 and without writing any world.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_start_xvfb
qt_start_game
qt_wait_window

# Caption: both the ICCCM name and the EWMH (UTF-8) name.
name=$(xdotool getwindowname "$WID")
[ "$name" = "$QT_CAPTION" ] || qt_fail "the window's caption is '$name', expected '$QT_CAPTION'"
for property in WM_NAME _NET_WM_NAME; do
    line=$(xprop -id "$WID" "$property")
    value=${line#* = }
    [ "$value" = "\"$QT_CAPTION\"" ] || qt_fail "the window's $property is '$line', expected the value \"$QT_CAPTION\""
done

# Size, as the X server has it.
size_wanted=${QT_WINDOW_WIDTH}x$QT_WINDOW_HEIGHT
eval "$(xdotool getwindowgeometry --shell "$WID")"
if [ "$WIDTH" != "$QT_WINDOW_WIDTH" ] || [ "$HEIGHT" != "$QT_WINDOW_HEIGHT" ]; then
    qt_fail "the window is ${WIDTH}x${HEIGHT}, expected $size_wanted"
fi
size=$(xwininfo -id "$WID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "$size_wanted" ] || qt_fail "xwininfo gives the window's size as $size, expected $size_wanted"

# The start screen: sky, the brown panel (QT_PANEL: 50,50 700x500) and the grey "make world"
# button (QT_BUTTON: 100,60 150x30) with black text at its top-left.
read -r px py pw ph <<<"$QT_PANEL"
read -r bx by bw bh <<<"$QT_BUTTON"
pr=$((px + pw - 1)) pb=$((py + ph - 1)) pmx=$((px + pw / 2)) pmy=$((py + ph / 2))
br=$((bx + bw - 1)) bb=$((by + bh - 1)) bmx=$((bx + bw / 3 * 2))
qt_wait_start_screen
qt_shot start-screen
qt_expect_pixel "$SHOT" 10 10 "$SKY" "sky at the top-left"
qt_expect_pixel "$SHOT" $((QT_WINDOW_WIDTH - 10)) $((QT_WINDOW_HEIGHT - 10)) "$SKY" "sky at the bottom-right"
qt_expect_pixel "$SHOT" $((px - 1)) "$pmy" "$SKY" "sky just left of the panel"
qt_expect_pixel "$SHOT" $((pr + 1)) "$pmy" "$SKY" "sky just right of the panel"
qt_expect_pixel "$SHOT" "$pmx" $((py - 1)) "$SKY" "sky just above the panel"
qt_expect_pixel "$SHOT" "$pmx" $((pb + 1)) "$SKY" "sky just below the panel"
qt_expect_pixel "$SHOT" "$px" "$pmy" "$PANEL" "the panel's left column"
qt_expect_pixel "$SHOT" "$pr" "$pmy" "$PANEL" "the panel's right column"
qt_expect_pixel "$SHOT" "$pmx" "$py" "$PANEL" "the panel's top row"
qt_expect_pixel "$SHOT" "$pmx" "$pb" "$PANEL" "the panel's bottom row"
qt_expect_pixel "$SHOT" $((px + 10)) $((pb - 9)) "$PANEL" "the panel near its bottom-left corner"
# No world is stored, so no world's line covers the panel.
qt_expect_pixel "$SHOT" "$pmx" "$QT_FIRST_WORLD_Y" "$PANEL" "the panel where a first world's line would be (none is stored)"
qt_expect_pixel "$SHOT" "$pmx" "$pmy" "$PANEL" "the panel's middle"
# The button's edges, checked in rows and columns its text leaves free (the
# text may run past the button's right edge).
qt_expect_pixel "$SHOT" $((br - 4)) $((bb - 4)) "$BUTTON" "the make-world button near its bottom-right, between letters"
qt_expect_pixel "$SHOT" "$bx" $((by + 1)) "$BUTTON" "the make-world button's left column"
qt_expect_pixel "$SHOT" $((bx - 1)) $((by + 1)) "$PANEL" "the panel just left of the make-world button"
qt_expect_pixel "$SHOT" "$br" $((by + 1)) "$BUTTON" "the make-world button's right column"
qt_expect_pixel "$SHOT" $((br + 1)) $((by + 1)) "$PANEL" "the panel just right of the make-world button"
qt_expect_pixel "$SHOT" "$bmx" "$by" "$BUTTON" "the make-world button's top row"
qt_expect_pixel "$SHOT" "$bmx" $((by - 1)) "$PANEL" "the panel just above the make-world button"
qt_expect_pixel "$SHOT" "$bmx" "$bb" "$BUTTON" "the make-world button's bottom row"
qt_expect_pixel "$SHOT" "$bmx" $((bb + 1)) "$PANEL" "the panel just below the make-world button"
# shellcheck disable=SC2086  # QT_BUTTON is X Y W H
dark=$(pix count "$SHOT" $QT_BUTTON 0,0,0 40)
[ "$dark" -ge 30 ] || qt_fail "the make-world button shows no black text ($dark near-black pixels in it) [$(basename "$SHOT")]"
dark_left=$(pix count "$SHOT" "$bx" "$by" 60 "$bh" 0,0,0 40)
[ "$dark_left" -ge 15 ] || qt_fail "the make-world button's text does not start at its left ($dark_left near-black pixels in its left 60 px) [$(basename "$SHOT")]"

# A window manager's close: the game ends with status 0 within 1 s.
qt_close
qt_expect_exit 1 "the WM_DELETE_WINDOW close request"

# Closing on the start screen saves nothing.
written=$(qt_world_files)
[ -z "$written" ] || qt_fail "closing on the start screen wrote: $written"
qt_log "passed"
