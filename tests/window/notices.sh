#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the player is told and shown: "ab" and Return in the name field shows the refusal in the
# panel's bottom band and nothing else changes; it goes by itself after about 3 s, and at once
# at the next key press. Then in a world, M shows the speaker-off mark in the top right corner,
# and M again takes it away, the screen as before.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
qt_start_xvfb
qt_start_game
qt_wait_window
qt_open_name_field

# shellcheck disable=SC2086  # QT_NOTICE_BAND is X Y W H
has_band() {
    [ "$(pix count "$1" $QT_NOTICE_BAND "$NOTICE_BAND_FILL" 2)" -gt 10000 ] &&
        [ "$(pix count "$1" $QT_NOTICE_BAND 0,0,0 120)" -gt 50 ]
}
# shellcheck disable=SC2086
band_gone() {
    [ "$(pix count "$1" $QT_NOTICE_BAND "$NOTICE_BAND_FILL" 2)" = 0 ]
}

# The empty field, then "ab" typed into it.
qt_wait_settled 3 "the name field" "$START_SHOT"
field=$QT_TMP/empty-field.ppm
cp "$QT_LAST_SHOT" "$field"
xdotool type --delay 100 ab
qt_wait_settled 3 "\"ab\" typed in the field" "$field"
typed=$QT_LAST_SHOT
band_gone "$typed" || qt_fail "a band shows in the panel's bottom before any Return [$(basename "$typed")]"
xdotool key Return
qt_wait_for 2 "the refusal's band ($QT_NOTICE_BAND) after Return on 'ab'" has_band
# (Timed from the band's first sight, before the comparison, which takes a while on a busy
# machine and would shorten what is measured.)
t0=$(date +%s%N)
refused=$QT_LAST_SHOT
changed=$(pix differ "$typed" "$refused" "${QT_NOTICE_BAND// /,}")
[ "$changed" = 0 ] || qt_fail "Return on 'ab' changed $changed pixels outside the band [$(basename "$refused")]"
qt_wait_for 8 "the refusal's band to go by itself" band_gone
took=$((($(date +%s%N) - t0) / 1000000))
[ "$took" -ge 2000 ] || qt_fail "the band went after $took ms, before its 3 s"
changed=$(pix differ "$typed" "$QT_LAST_SHOT")
[ "$changed" = 0 ] || qt_fail "once the band went $changed pixels differ from before Return [$(basename "$QT_LAST_SHOT")]"

# Refused again, and the next key press (a letter, typed) takes the band away at once.
xdotool key Return
qt_wait_for 2 "the refusal's band again after a second Return" has_band
xdotool key BackSpace
qt_wait_for 1 "the band to go at the next key press" band_gone
qt_close
qt_expect_exit 3 "the close request"

# The muted mark.
qt_start_game
qt_wait_window
qt_enter_flat_world
qt_shot heard
heard=$SHOT
qt_expect_pixel "$heard" "$QT_MUTED_CROSS_X" "$QT_MUTED_CROSS_Y" "$SKY" "the corner before M"
has_mark() {
    qt_same_colour "$(pix at "$1" "$QT_MUTED_CROSS_X" "$QT_MUTED_CROSS_Y")" "$MUTED_CROSS" 2 &&
        qt_same_colour "$(pix at "$1" "$QT_MUTED_SPEAKER_X" "$QT_MUTED_SPEAKER_Y")" "$MUTED_SPEAKER" 2
}
xdotool key m
qt_wait_for 2 "the speaker-off mark at ($QT_MUTED_MARK) after M" has_mark
muted=$QT_LAST_SHOT
changed=$(pix differ "$heard" "$muted" "${QT_MUTED_MARK// /,}")
[ "$changed" = 0 ] || qt_fail "M changed $changed pixels outside the mark [$(basename "$muted")]"
same_as_heard() {
    [ "$(pix differ "$heard" "$1")" = 0 ]
}
xdotool key m
qt_wait_for 2 "the screen as before M, after M again" same_as_heard
qt_log "passed"

qt_close
qt_expect_exit 3 "the close request"
