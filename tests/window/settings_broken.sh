#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A settings file that cannot be read (not valid JSON): the game starts on the defaults with one
# line on stderr, and the settings screen says so in the band beside its title. The first change
# there (a click on Mute) asks whether to replace the file, over the dimmed screen, with the file
# untouched meanwhile; "Replace it" (Return: lit first) keeps the old file as settings.json.bad
# and writes a good one holding the change, and the band says where the old one is kept. The
# next change is written with no question. At the next start the file is read, and the settings
# screen has no band.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fit_lib.sh"
qt_init "$@"
CONF=$QT_TMP/config/quarrytale
mkdir -p "$CONF"
BROKEN='{"volume": 30, "muted": '
printf '%s' "$BROKEN" >"$CONF/settings.json"
cp "$CONF/settings.json" "$QT_TMP/broken.json"
qt_play_flat_world
qt_pointer_away

grep -q "settings .*settings.json.*not valid JSON" "$QT_TMP/game.stderr" ||
    qt_fail "no line on stderr about the settings file that could not be read: $(qt_game_stderr)"

qt_is_settings() {
    qt_same_colour "$(pix at "$1" 10 10)" "$DIMMED_SKY" 3 &&
        qt_same_colour "$(pix at "$1" 45 45)" "$PANEL" 2
}
# shellcheck disable=SC2086  # the places are X Y W H
band_cells() { pix count "$1" $QT_SETTINGS_BAND "$NOTICE_BAND_FILL" 2; }
has_band() { qt_is_settings "$1" && [ "$(band_cells "$1")" -gt 10000 ]; }
no_band() { qt_is_settings "$1" && [ "$(band_cells "$1")" = 0 ]; }
# The question's panel over the dimmed settings screen, "Replace it" lit.
is_question() {
    qt_same_colour "$(pix at "$1" 105 170)" "$PANEL" 2 &&
        qt_same_colour "$(pix at "$1" "$QT_MENU_X" "$QT_QUESTION_YES_Y")" "$MENU_LIT" 2 &&
        ! qt_same_colour "$(pix at "$1" 45 45)" "$PANEL" 2
}
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
file_untouched() {
    cmp -s "$QT_TMP/broken.json" "$CONF/settings.json" || qt_fail "$1: settings.json changed: $(text_shown "$CONF/settings.json" 200)"
}

xdotool key Escape
qt_wait_for 3 "the pause panel" qt_shows_panel
click "$QT_MENU_X" "$QT_PAUSE_SETTINGS_Y"
qt_wait_for 3 "the settings screen with its band telling of the file that could not be read" has_band
qt_pointer_away
qt_shot refused-band
file_untouched "the settings screen opened"

click "$QT_SETTINGS_X" "$QT_SETTINGS_MUTE_Y"
qt_wait_for 3 "the question whether to replace the file after the first change (Mute)" is_question
qt_pointer_away
qt_shot question
sleep 0.5
file_untouched "the question asked"
[ ! -e "$CONF/settings.json.bad" ] || qt_fail "settings.json.bad made before the answer"

xdotool key Return
qt_wait_for 3 "the settings screen again after Replace it, its band telling where the old file is" has_band
for _ in $(seq 30); do
    [ -f "$CONF/settings.json.bad" ] && break
    sleep 0.1
done
cmp -s "$QT_TMP/broken.json" "$CONF/settings.json.bad" ||
    qt_fail "settings.json.bad is not the old file: $(text_shown "$CONF/settings.json.bad" 200)"
qt_wait_setting muted true "the file replaced after Mute and Replace it"
qt_pointer_away
qt_shot replaced-band

# From then on, a change is written at once and asks nothing.
click "$QT_SETTINGS_X" "$QT_SETTINGS_MINING_Y"
qt_wait_setting show_mining_progress true "a click on Show hints after the replacement"
qt_pointer_away
qt_shot after-next-change
is_question "$SHOT" && qt_fail "asked again at the second change [$(basename "$SHOT")]"
qt_close
qt_expect_exit 5 "the close after the replacement"

# The next start reads the file: nothing to tell.
: >"$QT_TMP/game.stderr"
qt_start_game
qt_wait_window
qt_enter_flat_world
qt_pointer_away
xdotool key Escape
qt_wait_for 3 "the pause panel at the next start" qt_shows_panel
click "$QT_MENU_X" "$QT_PAUSE_SETTINGS_Y"
qt_wait_for 3 "the settings screen with no band at the next start" no_band
[ ! -s "$QT_TMP/game.stderr" ] || qt_fail "the next start said something: $(qt_game_stderr)"
qt_close
qt_expect_exit 5 "the close at the next start"
