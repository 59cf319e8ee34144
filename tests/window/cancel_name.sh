#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Esc on the start screen: while a name is typed it goes back to the world list with the field
# emptied (the next name typed is that name alone); with no name typed it opens the small panel
# (Settings, Quit) over the dimmed list, Esc closes it, and its Quit ends the game, making
# nothing.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_start_xvfb
qt_start_game
qt_wait_window
qt_open_name_field
xdotool type --delay 100 abc
xdotool key Escape
qt_pointer_away
qt_wait_for 3 "the world list after Esc in the name field" qt_is_start_screen
differ=$(pix differ "$START_SHOT" "$QT_LAST_SHOT")
[ "$differ" = 0 ] || qt_fail "the start screen after Esc differs from the one before the name field in $differ pixels [$(basename "$QT_LAST_SHOT")]"
qt_expect_world_files "" "Esc in the name field"

# The field is empty when opened again: Return makes the world of the new name alone.
xdotool mousemove --window "$WID" "$QT_MAKE_WORLD_X" "$QT_MAKE_WORLD_Y" click 1
qt_wait_for 3 "the name field opened again" qt_changed_from_start
qt_make_world xyz
qt_expect_world_files "world_items/xyz.json worlds/xyz.json " "Esc, then typing xyz and Return"
qt_wait_for 3 "the new world 'xyz'" qt_panel_gone
qt_close
qt_expect_exit 3 "the close in world 'xyz'"

# The small panel, with no name typed: Esc opens it, Esc closes it, Quit ends the game.
qt_start_game
qt_wait_window
qt_wait_start_screen
LIST=$QT_LAST_SHOT
qt_is_start_panel() {
    qt_same_colour "$(pix at "$1" 10 10)" "$DIMMED_SKY" 3 &&
        qt_same_colour "$(pix at "$1" 165 244)" "$MENU_LIT" 2
}
xdotool key Escape
qt_wait_for 3 "the start screen's panel after Esc" qt_is_start_panel
xdotool key Escape
qt_wait_for 3 "the start screen after Esc on its panel" qt_is_start_screen
differ=$(pix differ "$LIST" "$QT_LAST_SHOT")
[ "$differ" = 0 ] || qt_fail "the start screen after the panel differs in $differ pixels [$(basename "$QT_LAST_SHOT")]"
xdotool key Escape
qt_wait_for 3 "the start screen's panel after Esc again" qt_is_start_panel
xdotool mousemove --window "$WID" "$QT_MENU_X" "$QT_START_QUIT_Y" click 1
qt_expect_exit 3 "Quit on the start screen's panel"
qt_expect_world_files "world_items/xyz.json worlds/xyz.json " "Quit"
qt_log "passed"
