#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window fits the screen's work area under a real window manager (openbox) on an 800x600
# screen: the window and openbox's frame around it (its _NET_FRAME_EXTENTS: the title bar above)
# lie wholly on the screen, at its centre, whether the settings ask for the game's own 800x600
# or for the 1000x700 chosen on a larger screen; that size is made smaller to fit and never
# written back, so the larger screen gets it again. A size the player makes stays theirs.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_start_xvfb 800x600
qt_start_wm

# qt_expect_fits WHAT: the window with its frame lies within the 800x600 screen, and is centred.
qt_expect_fits() {
    local X Y WIDTH HEIGHT extents left right top bottom
    local i
    for i in $(seq 50); do
        extents=$(xprop -id "$WID" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
        [ -n "$extents" ] && break
        sleep 0.1
    done
    [ -n "$extents" ] || qt_fail "$1: openbox gave the window no _NET_FRAME_EXTENTS"
    IFS=, read -r left right top bottom <<<"$extents"
    [ "$top" -gt 0 ] || qt_fail "$1: openbox's frame has no title bar ($extents): nothing to fit"
    # (xwininfo's place is the window's own; xdotool's counts the frame's offset twice.)
    local info
    info=$(xwininfo -id "$WID")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
    local x0=$((X - left)) y0=$((Y - top)) x1=$((X + WIDTH + right)) y1=$((Y + HEIGHT + bottom))
    qt_log "$1: ${WIDTH}x${HEIGHT} at $X,$Y; with the frame ($extents) from $x0,$y0 to $x1,$y1"
    [ "$x0" -ge 0 ] && [ "$y0" -ge 0 ] && [ "$x1" -le 800 ] && [ "$y1" -le 600 ] ||
        qt_fail "$1: the window with its frame reaches from $x0,$y0 to $x1,$y1, off the 800x600 screen"
    # Centred: the room left on either side differs by at most a pixel.
    local dx=$((x0 - (800 - x1))) dy=$((y0 - (600 - y1)))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] ||
        qt_fail "$1: the window with its frame is not centred ($x0 left, $((800 - x1)) right, $y0 above, $((600 - y1)) below)"
    FIT_W=$WIDTH FIT_H=$HEIGHT
}

for asked in none "1000, 700"; do
    if [ "$asked" = none ]; then
        rm -f "$QT_TMP/config/quarrytale/settings.json"
    else
        qt_write_settings "{\"window_size\": [$asked]}"
    fi
    qt_start_game
    qt_wait_window
    qt_wait_for 10 "the start screen in the window" qt_frame_is_start_screen
    qt_expect_fits "window_size $asked"
    # Settled, then closed: the size made smaller is not written.
    sleep 1
    qt_close
    qt_expect_exit 3 "the close of the window fitted from $asked"
    case "$asked" in
    none) [ -z "$(qt_settings_value window_size)" ] ||
        qt_fail "the game's own size, made smaller to fit, was written: \"window_size\": $(qt_settings_value window_size)" ;;
    *) [ "$(qt_settings_value window_size)" = "[1000,700]" ] ||
        qt_fail "the 1000x700 chosen on a larger screen became \"window_size\": $(qt_settings_value window_size)" ;;
    esac
done

# A size the player makes is theirs, and written; the next start opens at it (it fits).
qt_start_game
qt_wait_window
qt_wait_for 10 "the start screen in the window" qt_frame_is_start_screen
xdotool windowsize "$WID" 600 450
qt_wait_size 600 450 "after xdotool windowsize"
qt_wait_setting window_size "[600,450]" "after a resize to 600x450"
qt_close
qt_expect_exit 3 "the close at 600x450"
qt_start_game
qt_wait_window
qt_wait_size 600 450 "the start after the resize"
qt_expect_fits "window_size 600, 450"
qt_close
qt_expect_exit 3 "the close of the second start at 600x450"
qt_log "passed"
