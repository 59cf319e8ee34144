#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Walking: holding Right for a second moves the player through the world while
# the camera keeps the player drawn at window (400,300) 48x96, so the world is
# seen to move left.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_play_flat_world

px=$QT_PLAYER_X py=$QT_PLAYER_Y pw=$QT_PLAYER_W ph=$QT_PLAYER_H
player="($px,$py ${pw}x$ph)"
# qt_expect_player_drawn SHOT WHEN: the player fills its rect at the window's centre; the
# columns just left and right of it and the row above are sky (air).
qt_expect_player_drawn() {
    local sky_in left right above
    sky_in=$(pix count "$1" "$px" "$py" "$pw" "$ph" "$SKY" 2)
    [ "$sky_in" -le $((pw * ph - 500)) ] ||
        qt_fail "$2: the player is not drawn at window $player: $sky_in of its $((pw * ph)) pixels are sky [$(basename "$1")]"
    left=$(pix count "$1" $((px - 1)) "$py" 1 "$ph" "$SKY" 2)
    right=$(pix count "$1" $((px + pw)) "$py" 1 "$ph" "$SKY" 2)
    above=$(pix count "$1" "$px" $((py - 1)) "$pw" 1 "$SKY" 2)
    if [ "$left" != "$ph" ] || [ "$right" != "$ph" ] || [ "$above" != "$pw" ]; then
        qt_fail "$2: something besides sky is drawn next to the player's rect $player: sky in the column left $left/$ph, right $right/$ph, in the row above $above/$pw [$(basename "$1")]"
    fi
}

qt_shot landed
landed=$SHOT
qt_expect_player_drawn "$landed" "after landing"
edge_before=$(pix first-not "$landed" "$QT_DIRT_ROW_Y" "$SKY" 2)
[ "$edge_before" = "$QT_WORLD_LEFT_X" ] || qt_fail "after landing the world's left edge is at window x $edge_before in row y $QT_DIRT_ROW_Y, expected $QT_WORLD_LEFT_X"

qt_key_hold Right 1
# Let go: the world scrolled, and stands still again.
qt_wait_settled 3 "the world to stop once Right was let go" "$landed"
walked=$QT_LAST_SHOT
qt_expect_player_drawn "$walked" "after holding Right for 1 s"
edge_after=$(pix first-not "$walked" "$QT_DIRT_ROW_Y" "$SKY" 2)
# About 4 px a frame for 60 frames; at least 100 px. An edge that has left
# the window (first non-sky pixel at x 0) means it moved at least the whole way to x 0.
if [ "$edge_after" -lt 0 ] || [ "$edge_after" -gt $((edge_before - 100)) ]; then
    qt_fail "after holding Right for 1 s the world's left edge is at window x $edge_after (was $edge_before): it should have moved left by at least 100 px"
fi
# Still standing on the flat grass: its top edge stays at window y QT_GROUND_Y.
qt_expect_pixel "$walked" 600 $((QT_GROUND_Y - 1)) "$SKY" "sky just above the grass after walking"
qt_expect_not_pixel "$walked" 600 "$QT_GROUND_Y" "$SKY" "the grass's top row after walking"
changed=$(pix differ "$landed" "$walked" "$px,$py,$pw,$ph" 0,500,800,100)
[ "$changed" -gt 1000 ] || qt_fail "the view outside the player and the hotbar hardly changed after walking ($changed pixels)"
qt_log "passed: the world's edge moved from x $edge_before to x $edge_after"

qt_close
qt_expect_exit 3 "the close request"
