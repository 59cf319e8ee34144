// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/settings_keeper.h"

#include "shell/world_session.h"

namespace {
// What the settings jobs' tags say: where the change was made.
constexpr int on_settings_screen_tag = 1;
}  // namespace

void SettingsKeeper::keep_in(SettingsFile& file, const Settings& now) {
    file_ = &file;
    asked_ = now;
    if (!file.path()) notices_.not_kept();
    if (const std::string why = file.refusal(); !why.empty()) notices_.file_refused(why);
}

bool SettingsKeeper::take_done(Settings& settings) {
    bool ok = true;
    for (const BackgroundSave::SettingsDone& done : worker_.take_settings_done()) {
        using Job = BackgroundSave::SettingsDone::Job;
        // A file broken since it was read at start (found so by a read or a write) is told as one
        // refused at start is: its writes are refused from then on, and must not pass for saved.
        // One put right since (read again) is told no more.
        notices_.file_refused(done.refusal);
        if (done.job == Job::read) {
            if (!done.read) continue;
            // Another copy's changes (what the file holds now that this copy had not seen in
            // it), for every setting but the window's; what this one changed stays its own.
            settings = taken_in(settings, done.read->seen, done.read->now);
            asked_ = taken_in(asked_, done.read->seen, done.read->now);
            continue;
        }
        ok = done.ok;
        write_failed_ = !done.ok && !done.failure.empty();
        if (done.ok && done.job == Job::replace && done.kept_as)
            notices_.replaced(done.kept_as->filename().string());
        if (done.ok)
            notices_.written();
        else if (done.job == Job::replace)
            notices_.replace_failed(cause_of(done.failure));
        else if (!done.failure.empty())
            notices_.write_failed(cause_of(done.failure), done.tag == on_settings_screen_tag);
    }
    return ok;
}

void SettingsKeeper::frame(Settings& settings, bool moving, bool on_settings_screen) {
    if (!file_) return;
    take_done(settings);
    if (settings == asked_ || moving) return;
    worker_.write_settings(*file_, settings, asked_,
                           on_settings_screen ? on_settings_screen_tag : 0);
    asked_ = settings;
}

void SettingsKeeper::opened() {
    if (file_) worker_.read_settings_again(*file_);
}

void SettingsKeeper::answer_replace(bool replace, const Settings& settings) {
    if (!notices_.answer(replace) || !file_) return;
    worker_.replace_settings(*file_, settings, on_settings_screen_tag);
    asked_ = settings;
}

bool SettingsKeeper::finish(Settings& settings) {
    if (!file_) return true;
    // A write that failed is tried once more (from its own base, on the worker), as is the
    // change of the last frames.
    take_done(settings);
    if (settings != asked_ || write_failed_) {
        worker_.write_settings(*file_, settings, asked_);
        asked_ = settings;
    }
    worker_.finish_settings();
    return take_done(settings) && !write_failed_;
}
