#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A world named in Latin, Cyrillic, CJK and an emoji is listed with real glyphs, drawn by the
# faces fontconfig finds for the characters Liberation Sans lacks. With only Liberation Sans
# installed the game still starts and lists the name, those characters drawn as boxes.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
name=$'Gr\u00fc\u00dfe \u043c\u0438\u0440\u65e5\u672c\U0001F332'
printf '[["air", "dirt"], ["stone", "iron"]]' >"$WORK/worlds/$name.json"
qt_start_xvfb

# shot_of_list NAME: starts the game, screenshots the start screen as SHOT_LIST, closes it.
shot_of_list() {
    qt_start_game
    qt_wait_window
    qt_wait_start_screen
    sleep 0.3
    qt_shot "$1"
    SHOT_LIST=$SHOT
    qt_close
    qt_expect_exit 3 "closing the start screen"
}

shot_of_list with-fallbacks
full=$SHOT_LIST
[ -n "${QUARRYTALE_SHOTS:-}" ] && mkdir -p "$QUARRYTALE_SHOTS" && convert "$full" "png:$QUARRYTALE_SHOTS/cjk-name.png"

# The system's font configuration with every folder of faces but Arial's stand-in's refused.
liberation=$(fc-match -f '%{file}' Arial)
refused=$(fc-list -f '%{file}\n' | xargs -d '\n' -n 1 dirname | sort -u | grep -vxF "$(dirname "$liberation")" |
    sed 's|.*|<glob>&/*</glob>|' | tr -d '\n')
cat >"$QT_TMP/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont>$refused</rejectfont></selectfont>
</fontconfig>
CONF
export FONTCONFIG_FILE=$QT_TMP/fonts.conf
shot_of_list liberation-only
boxes=$SHOT_LIST
unset FONTCONFIG_FILE

# The name's line: the Latin and Cyrillic letters (the first 150 pixels of the line, well
# short of where the CJK characters begin) are the same, the rest is not.
latin_end=150
left=$(pix differ "$full" "$boxes" 0,0,800,100 "$latin_end",100,650,64 0,164,800,436)
[ "$left" = 0 ] || qt_fail "$left pixels of the name's Latin and Cyrillic letters differ between the two [$(basename "$full") $(basename "$boxes")]"
right=$(pix differ "$full" "$boxes" 0,0,800,100 0,100,"$latin_end",64 0,164,800,436)
[ "$right" -gt 100 ] || qt_fail "the CJK and emoji characters look the same with and without the faces that have them ($right pixels differ) [$(basename "$full") $(basename "$boxes")]"
ink=$(pix count "$full" "$latin_end" 100 400 64 0,0,0 100)
[ "$ink" -gt 100 ] || qt_fail "the CJK and emoji characters are not drawn ($ink dark pixels) [$(basename "$full")]"
qt_log "passed: $right pixels of the name differ from the boxes"
