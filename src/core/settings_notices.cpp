// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings_notices.h"

#include <utility>

#include "base/report.h"

void SettingsNotices::file_refused(std::string why) {
    // Refused anew (not the refusal already told), or readable again: the question is asked
    // again at the next refusal.
    if (refused_.empty() || why.empty()) {
        answered_ = false;
        kept_ = false;
    }
    refused_ = mask_controls(why);
}

void SettingsNotices::not_kept() {
    not_kept_ = true;
}

bool SettingsNotices::change_on_settings_screen() {
    if (!refused_.empty() && !answered_) asking_ = true;
    return asking_;
}

bool SettingsNotices::answer(bool replace) {
    if (!asking_) return false;
    asking_ = false;
    answered_ = true;
    kept_ = !replace;
    return replace;
}

void SettingsNotices::written() {
    failure_.clear();
}

void SettingsNotices::write_failed(std::string cause, bool on_settings_screen) {
    // Told once on the world screen: when a write fails there after one that worked.
    if (!on_settings_screen && failure_.empty())
        world_band_ = "Settings could not be saved: " + mask_controls(cause);
    failure_ = mask_controls(cause);
}

void SettingsNotices::replaced(std::string kept_as) {
    refused_.clear();
    kept_ = false;
    failure_.clear();
    kept_as_ = mask_controls(kept_as);
}

void SettingsNotices::replace_failed(std::string cause) {
    write_failed(std::move(cause), true);
    answered_ = false;
    kept_ = false;
}

std::string SettingsNotices::settings_band() const {
    if (!failure_.empty()) return "Settings could not be saved: " + failure_;
    if (!refused_.empty() && kept_)
        return "Changes are not saved: the settings file could not be read (" + refused_ +
               ") and is kept as it is";
    if (!refused_.empty()) return "The settings file could not be read: " + refused_;
    if (not_kept_) return "Settings will not be kept: neither HOME nor XDG_CONFIG_HOME is set";
    if (!kept_as_.empty()) return "The settings file that could not be read is kept as " + kept_as_;
    return {};
}

std::string SettingsNotices::question() const {
    if (!asking_) return {};
    return "The settings file could not be read. Replace it with these settings? (The old one is "
           "kept beside it as settings.json.bad)";
}

std::optional<std::string> SettingsNotices::take_world_band() {
    return std::exchange(world_band_, std::nullopt);
}
