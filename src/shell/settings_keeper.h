// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/settings.h"

// The player's settings written to their file when they change: once a change (a write that
// failed, a full disk, is tried again at the next change and at exit, not in every frame), and
// not while they are still moving (the volume slider dragged: once, when it is let go).
class SettingsKeeper {
  public:
    explicit SettingsKeeper(SettingsFile& file) : file_(file), asked_(file.values()) {}
    // Once a frame, with the settings as they are now.
    void frame(const Settings& now, bool moving) {
        if (now == asked_ || moving) return;
        file_.save(now);
        asked_ = now;
    }
    // At exit: whatever the file does not hold yet.
    void at_exit(const Settings& now) {
        if (now != file_.values()) file_.save(now);
    }

  private:
    SettingsFile& file_;
    Settings asked_;  // the settings as last asked to be written
};
