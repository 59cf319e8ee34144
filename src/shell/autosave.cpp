// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/autosave.h"

#include <exception>
#include <utility>

#include "base/report.h"

void BackgroundSave::start(WorldStore& store, const std::string& name, const TileGrid& grid,
                           const ItemCounts& items, const std::optional<WorldInfo>& info) {
    // The same storage again for a grid of the same size: no allocation, no page faults. The
    // worker touches the buffers only between the hand-over below and its result.
    grid.copy_block_into(grid_, grid.cols(), grid.rows());
    items_ = items;
    info_ = info;
    name_ = name;
    store_ = &store;
    {
        const std::lock_guard lock(mutex_);
        world_ = World::asked;
        if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token s) { run(s); });
    }
    work_.notify_one();
}

bool BackgroundSave::running() const {
    const std::lock_guard lock(mutex_);
    return world_ != World::none;
}

std::optional<bool> BackgroundSave::finished() {
    const std::lock_guard lock(mutex_);
    if (world_ != World::saved) return std::nullopt;
    world_ = World::none;
    return saved_;
}

std::optional<bool> BackgroundSave::wait() {
    std::unique_lock lock(mutex_);
    if (world_ == World::none) return std::nullopt;
    done_.wait(lock, [this] { return world_ == World::saved; });
    world_ = World::none;
    return saved_;
}

void BackgroundSave::ask(SettingsJob job) {
    {
        const std::lock_guard lock(mutex_);
        // A write waiting is made the later one's: the file gets the last change, from the
        // first one's base.
        if (job.job == SettingsDone::Job::write && !settings_jobs_.empty() &&
            settings_jobs_.back().job == SettingsDone::Job::write &&
            settings_jobs_.back().file == job.file) {
            settings_jobs_.back().changed = std::move(job.changed);
            settings_jobs_.back().tag = job.tag;
        } else {
            settings_jobs_.push_back(std::move(job));
        }
        if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token s) { run(s); });
    }
    work_.notify_one();
}

void BackgroundSave::write_settings(SettingsFile& file, const Settings& changed,
                                    const Settings& base, int tag) {
    ask({SettingsDone::Job::write, &file, changed, base, tag});
}

void BackgroundSave::read_settings_again(SettingsFile& file, int tag) {
    ask({SettingsDone::Job::read, &file, {}, {}, tag});
}

void BackgroundSave::replace_settings(SettingsFile& file, const Settings& changed, int tag) {
    ask({SettingsDone::Job::replace, &file, changed, {}, tag});
}

std::vector<BackgroundSave::SettingsDone> BackgroundSave::take_settings_done() {
    const std::lock_guard lock(mutex_);
    return std::exchange(settings_done_, {});
}

void BackgroundSave::finish_settings() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return settings_jobs_.empty() && !settings_running_; });
}

BackgroundSave::SettingsDone BackgroundSave::settings_job(const SettingsJob& job) {
    SettingsDone done;
    done.job = job.job;
    done.tag = job.tag;
    SettingsFile& file = *job.file;
    switch (job.job) {
        case SettingsDone::Job::write: {
            // (Only the worker reads or writes failed_base_.)
            const Settings base = failed_base_ ? *failed_base_ : job.base;
            done.ok = file.save(job.changed, base);
            if (done.ok)
                failed_base_.reset();
            else
                failed_base_ = base;
            break;
        }
        case SettingsDone::Job::read:
            done.read = file.read_again();
            done.ok = done.read.has_value();
            break;
        case SettingsDone::Job::replace:
            done.ok = file.replace(job.changed);
            if (done.ok) failed_base_.reset();
            done.kept_as = file.kept_as();
            break;
    }
    if (!done.ok) done.failure = file.last_failure();
    done.refusal = file.refusal();
    return done;
}

void BackgroundSave::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Asked to stop, it still does every job asked before it ends.
        work_.wait(lock, stop,
                   [this] { return world_ == World::asked || !settings_jobs_.empty(); });
        if (!settings_jobs_.empty()) {
            const SettingsJob job = std::move(settings_jobs_.front());
            settings_jobs_.pop_front();
            settings_running_ = true;
            lock.unlock();
            SettingsDone done;
            try {
                done = settings_job(job);
            } catch (const std::exception& e) {
                done.job = job.job;
                done.tag = job.tag;
                done.failure = std::string("cannot save settings: ") + e.what();
                report(done.failure);
            }
            lock.lock();
            settings_done_.push_back(std::move(done));
            settings_running_ = false;
            done_.notify_all();
            continue;
        }
        if (world_ == World::asked) {
            world_ = World::saving;
            lock.unlock();
            bool saved = false;
            try {
                saved = store_->save_world(name_, grid_, items_, info_);
            } catch (const std::exception& e) {
                // The old files stay whole: the store stages both files before either replaces
                // its old one, and a staged file left behind is undone at the next start.
                store_->last_error = "cannot save world \"" + name_ + "\": " + e.what();
                report(store_->last_error);
            }
            lock.lock();
            saved_ = saved;
            world_ = World::saved;
            done_.notify_all();
            continue;
        }
        if (stop.stop_requested()) return;
    }
}
