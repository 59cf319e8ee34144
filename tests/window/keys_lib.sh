# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the tests of the keys and the bar (wasd, hotbar_keys, rebind), sourced after lib.sh.

# qt_enter_flat_world_by_click: from the start screen ('flat' the only stored world), one click
# on its line (press and release at once, no hold) enters it; waits for the player to land.
qt_enter_flat_world_by_click() {
    qt_wait_start_screen
    xdotool mousemove --window "$WID" "$QT_FIRST_WORLD_X" "$QT_FIRST_WORLD_Y" click 1
    qt_pointer_away
    qt_wait_for 10 "world 'flat' entered by one click on its line, the player landed on its grass" \
        qt_is_landed_on_flat
}

# qt_world_edge SHOT: the window x of the world's left edge in the dirt row (-1: left of the
# window).
qt_world_edge() {
    pix first-not "$1" "$QT_DIRT_ROW_Y" "$SKY" 2
}

# The flat world's grass at window x 600: its top row at QT_GROUND_Y while the player stands
# (qt_standing), lower while it is in the air, as the camera follows it up (qt_in_the_air).
qt_standing() {
    qt_same_colour "$(pix at "$1" 600 $((QT_GROUND_Y - 1)))" "$SKY" 2 &&
        ! qt_same_colour "$(pix at "$1" 600 "$QT_GROUND_Y")" "$SKY" 2
}
qt_in_the_air() {
    qt_same_colour "$(pix at "$1" 600 $((QT_GROUND_Y + 8)))" "$SKY" 2
}

# qt_expect_one_jump KEY: a tap of KEY (xdotool key: the press and the release at once) lifts the
# player off the ground, it lands again and stays standing: one jump.
qt_expect_one_jump() {
    xdotool key "$1"
    qt_wait_for 2 "the player in the air after a tap of $1" qt_in_the_air
    qt_wait_for 3 "the player standing again after the jump of $1" qt_standing
    local i
    for i in 1 2 3 4 5; do
        sleep 0.1
        qt_shot "standing-after-$1-$i"
        qt_standing "$SHOT" || qt_fail "the player left the ground again after one tap of $1 [$(basename "$SHOT")]"
    done
}

# qt_selected_slots SHOT COUNT: the slots among the first COUNT drawn with the white outline of
# the selection, as a list ("1" or "" for none).
qt_selected_slots() {
    local i out=""
    for i in $(seq 0 $(($2 - 1))); do
        if qt_same_colour "$(pix at "$1" $((20 + 70 * i + 1)) 511)" 255,255,255 2; then
            out="$out${out:+ }$i"
        fi
    done
    echo "$out"
}

# qt_expect_selected SLOT COUNT WHAT: slot SLOT (0-based; "" for none) is soon the only one of
# the bar's COUNT outlined as selected.
qt_expect_selected() {
    _qt_want_slot=$1 _qt_slots=$2
    qt_wait_for 2 "slot '$1' alone selected after $3" qt_is_selected
}
qt_is_selected() {
    [ "$(qt_selected_slots "$1" "$_qt_slots")" = "$_qt_want_slot" ]
}

# qt_expect_walks KEY SIGN WHAT: holding KEY for 1 s moves the world's edge by at least 100 px
# the way SIGN says (-1: the world moves left, the player walked right; 0: it does not move).
qt_expect_walks() {
    local before after
    qt_shot "before-$1"
    before=$(qt_world_edge "$SHOT")
    xdotool keydown "$1"
    sleep 1
    xdotool keyup "$1"
    sleep 0.3
    qt_shot "after-$1"
    after=$(qt_world_edge "$SHOT")
    case "$2" in
    -1) [ "$after" -lt 0 ] || [ "$after" -le $((before - 100)) ] ||
        qt_fail "$3: holding $1 for 1 s moved the world's edge from x $before to x $after, not left by 100 px [$(basename "$SHOT")]" ;;
    1) [ "$before" -ge 0 ] && [ "$after" -ge $((before + 100)) ] ||
        qt_fail "$3: holding $1 for 1 s moved the world's edge from x $before to x $after, not right by 100 px [$(basename "$SHOT")]" ;;
    0) [ "$after" = "$before" ] ||
        qt_fail "$3: holding $1 for 1 s moved the world's edge from x $before to x $after [$(basename "$SHOT")]" ;;
    esac
}
