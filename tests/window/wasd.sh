#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The keys beside the arrows: one click (no hold) on a world's line enters it; taps of W, Space
# and Up each jump once; holding D walks right and A left, as Right and Left do.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/keys_lib.sh"
qt_init "$@"
qt_assets link
qt_save_folders
qt_write_flat_world
qt_start_xvfb
qt_start_game
qt_wait_window
qt_enter_flat_world_by_click

for key in w space Up; do
    qt_expect_one_jump "$key"
done
qt_expect_walks d -1 "walking right with D"
qt_expect_walks a 1 "walking left with A"
qt_expect_walks Right -1 "walking right with Right"
qt_log "passed: a click entered the world, W, Space and Up jumped once a tap, D and A walked"

qt_close
qt_expect_exit 3 "the close request"
