#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGHUP (a closed terminal, a logout) while in a world ends the game with
# status 0 and saves it just as a window manager's close does.
source "$(dirname "$0")/lib.sh"
qt_init "$@"
qt_signal_saves HUP
qt_log "passed"
