// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SDL turns SIGINT and SIGTERM into a quit event; these do the same for SIGHUP (a closed
// terminal, a logout), so that every end but a kill saves the world being played.

// Catches SIGHUP from now on, unless it is ignored (as under nohup), which stays so.
void catch_hangup();
// Whether a SIGHUP came since the last call.
bool take_hangup();
// Whether a SIGHUP came and has not been taken yet; it stays to be taken.
bool hangup_waiting();
