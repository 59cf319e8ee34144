# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034  # every name here is for the scripts that source this file
# What the shell tests and bench/run.sh know of the game's window: its caption, its colours and
# the places they look at or click, in window coordinates (origin at the window's top-left).
# Only plain NAME=VALUE lines, so that any program can read it. The game's own constants are
# in src/ (the window's caption in main.cpp, its size Game::screen_size); the window tests
# check that the window shows what is written here.

QT_CAPTION='Quarrytale - v1'
QT_WINDOW_WIDTH=800
QT_WINDOW_HEIGHT=600

# Colours the game draws, as R,G,B.
SKY=90,150,250
PANEL=190,140,80
BUTTON=100,100,100
# The hotbar over the sky: (150,100,40) at opacity 200 over the sky.
BAR_OVER_SKY=137,111,85

# The start screen: its panel (X Y W H), the make-world button (X Y W H) and a point on it, a
# point on the first world's line, and the band at the panel's bottom where the notice of a
# world that could not be entered shows.
QT_PANEL='50 50 700 500'
QT_PANEL_PIXELS=350000
QT_BUTTON='100 60 150 30'
QT_MAKE_WORLD_X=150
QT_MAKE_WORLD_Y=75
QT_FIRST_WORLD_X=300
QT_FIRST_WORLD_Y=130
QT_NOTICE_BAND='50 520 700 30'

# A world: the camera keeps the player (48x96) with its top-left at the window's centre, so a
# player standing on the ground stands on window row 396; tiles are 32 px; the player starts at
# world x 128, so column 0's left edge is at window x 272 until it walks.
QT_PLAYER_X=400
QT_PLAYER_Y=300
QT_PLAYER_W=48
QT_PLAYER_H=96
QT_TILE=32
QT_GROUND_Y=396      # QT_PLAYER_Y + QT_PLAYER_H
QT_WORLD_LEFT_X=272  # QT_PLAYER_X - 128
# A window row through the flat world's dirt, where the world's left edge is looked for.
QT_DIRT_ROW_Y=450
# The hotbar's first slot (X Y W H).
QT_SLOT0='20 510 64 64'

# The game's menu (Esc), in frame coordinates: the centres of the pause panel's items (Resume,
# Settings, Save and return to the worlds, Save and quit) and of the start screen's (Worlds,
# Settings, Quit), all at x QT_MENU_X; the settings screen's rows (Volume, Mute, Fullscreen,
# Autosave, Show hints, Keys, Back) at x QT_SETTINGS_X, and the volume slider's track from x
# QT_VOLUME_X0 (0) to QT_VOLUME_X100 (100); the keys screen's rows (the first seven actions,
# then Reset to defaults and Back) at x QT_KEYS_X, and a point of its scroll bar's thumb at the
# top of the list (white there, on that screen alone); the sky dimmed under the menu, and the
# panels' and the lit row's colours.
QT_MENU_X=400
QT_PAUSE_RESUME_Y=204
QT_PAUSE_SETTINGS_Y=268
QT_PAUSE_RETURN_Y=332
QT_PAUSE_QUIT_Y=396
QT_START_WORLDS_Y=236
QT_START_SETTINGS_Y=300
QT_START_QUIT_Y=364
QT_SETTINGS_X=200
QT_SETTINGS_VOLUME_Y=137
QT_SETTINGS_MUTE_Y=199
QT_SETTINGS_FULLSCREEN_Y=261
QT_SETTINGS_AUTOSAVE_Y=323
QT_SETTINGS_MINING_Y=385
QT_SETTINGS_KEYS_Y=447
QT_SETTINGS_BACK_Y=509
QT_KEYS_X=200
QT_KEYS_JUMP_Y=214
QT_KEYS_RESET_Y=482
QT_KEYS_BACK_Y=530
QT_KEYS_THUMB='744 100'
QT_VOLUME_X0=470
QT_VOLUME_X100=649
DIMMED_SKY=37,62,103
MENU_LIT=235,200,130
# The start screen's notice band, filled with this colour while a notice shows.
NOTICE_BAND_FILL=160,100,60
# The speaker-off mark of the muted sound (X Y W H) on the world and crafting screens, and two of
# its points: one on the red cross, one on the white speaker.
QT_MUTED_MARK='768 36 24 24'
QT_MUTED_CROSS_X=782
QT_MUTED_CROSS_Y=42
MUTED_CROSS=210,36,36
QT_MUTED_SPEAKER_X=772
QT_MUTED_SPEAKER_Y=46
MUTED_SPEAKER=236,236,240
