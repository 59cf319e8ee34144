// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/settings.h"
#include "core/settings_notices.h"
#include "shell/autosave.h"

// The player's settings kept in their file: written on the save worker (BackgroundSave), never in
// the frame, when they change; not while they are still moving (the volume slider dragged: once,
// when it is let go). A write asked while another waits takes its place, so the file gets the last
// change; a write that failed (a full disk) is tried again with the next change and at exit, not
// in every frame. When the settings screen opens the file is read again, and what another copy of
// the game changed there is taken in (every setting but the window's; this copy's own changes
// stay). What the file and its writes said goes into the notices: a file that could not be read
// (the first change on the settings screen then asks whether to replace it), a failed write, and
// settings kept nowhere.
class SettingsKeeper {
  public:
    // `worker` and `notices` must outlive the keeper.
    SettingsKeeper(BackgroundSave& worker, SettingsNotices& notices)
        : worker_(worker), notices_(notices) {}

    // The file the settings are kept in (main's, which must outlive the worker), `now` being the
    // settings as it gave them; until this is called they are kept nowhere.
    void keep_in(SettingsFile& file, const Settings& now);
    // Once a frame, with the settings as they are now: takes what the worker did (another copy's
    // changes into `settings`), and hands it `settings` to write when they differ from those last
    // handed and are not `moving`. `on_settings_screen`: where the change was made (a failed
    // write made elsewhere is told once on the world screen too).
    void frame(Settings& settings, bool moving, bool on_settings_screen);
    // The settings screen opened: the file is read again, for another copy's changes.
    void opened();
    // A change made on the settings screen or the keys screen: whether the question whether to
    // replace the file is asked now.
    bool changed_on_screen() { return notices_.change_on_settings_screen(); }
    // The answer to the notices' question: replace the file that could not be read (the old one
    // kept beside it) with `settings`, or keep it as it is.
    void answer_replace(bool replace, const Settings& settings);
    // At exit: `settings` handed to the worker (a change of the last frames, or the change of a
    // write that failed, tried once more), and every job asked waited for. False when the last
    // write failed.
    bool finish(Settings& settings);

  private:
    // Takes what the worker did with the file: false when the last write failed.
    bool take_done(Settings& settings);

    BackgroundSave& worker_;
    SettingsNotices& notices_;
    SettingsFile* file_ = nullptr;
    Settings asked_;             // the settings last handed to the worker to write
    bool write_failed_ = false;  // the last write failed (not a file kept as it is)
};
