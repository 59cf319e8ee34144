// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include <string_view>
#include <utility>

#include "core/report.h"
#include "core/world_save.h"

namespace {
using Json = nlohmann::ordered_json;

// Far more than any settings file needs; a larger file is not read.
constexpr std::size_t max_settings_bytes = 64 * 1024;

std::optional<long long> whole_number(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<unsigned long long>();
        if (n > static_cast<unsigned long long>(1) << 62) return std::nullopt;
        return static_cast<long long>(n);
    }
    if (value.is_number_integer()) return value.get<long long>();
    return std::nullopt;
}

class Reader {
  public:
    Reader(const Json& doc, const std::filesystem::path& path) : doc_(doc), path_(path) {}

    void number(const char* key, int& out, int lo, int hi) {
        const Json* value = find(key);
        if (!value) return;
        const auto n = whole_number(*value);
        if (n && *n >= lo && *n <= hi)
            out = static_cast<int>(*n);
        else
            refuse(key, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi),
                   std::to_string(out));
    }

    void flag(const char* key, bool& out) {
        const Json* value = find(key);
        if (!value) return;
        if (value->is_boolean())
            out = value->get<bool>();
        else
            refuse(key, "true or false", out ? "true" : "false");
    }

    void size(const char* key, std::optional<Settings::WindowSize>& out, int hi) {
        const Json* value = find(key);
        if (!value) return;
        if (value->is_array() && value->size() == 2) {
            const auto w = whole_number((*value)[0]), h = whole_number((*value)[1]);
            if (w && h && *w >= 1 && *h >= 1 && *w <= hi && *h <= hi) {
                out = Settings::WindowSize{static_cast<int>(*w), static_cast<int>(*h)};
                return;
            }
        }
        refuse(key, "[width, height], whole numbers from 1 to " + std::to_string(hi),
               "the game's own size");
    }

  private:
    const Json* find(const char* key) const {
        const auto it = doc_.find(key);
        return it == doc_.end() ? nullptr : &*it;
    }

    void refuse(const char* key, const std::string& kind, const std::string& fallback) const {
        std::string line = "settings " + path_.string() + ": \"" + key + "\" must be " + kind;
        line += "; using ";
        line += fallback;
        report(line);
    }

    const Json& doc_;
    const std::filesystem::path& path_;
};

Json size_json(const Settings::WindowSize& s) {
    return Json::array({s.w, s.h});
}
}  // namespace

std::optional<std::filesystem::path> settings_path(const char* xdg_config_home, const char* home) {
    // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say, so the file never
    // depends on the folder the game was started from.
    std::filesystem::path base;
    if (xdg_config_home && std::filesystem::path(xdg_config_home).is_absolute())
        base = xdg_config_home;
    else if (home && std::filesystem::path(home).is_absolute())
        base = std::filesystem::path(home) / ".config";
    else
        return std::nullopt;
    return base / "quarrytale" / "settings.json";
}

SettingsFile::SettingsFile(std::optional<std::filesystem::path> path, FileOps& ops)
    : path_(std::move(path)), ops_(ops) {
    if (!path_ || !ops_.exists(*path_)) return;
    std::string error;
    const auto text = ops_.read_file(*path_, max_settings_bytes, error);
    if (text) {
        doc_ = Json::parse(*text, nullptr, false);
        if (doc_.is_discarded())
            error = "not valid JSON";
        else if (!doc_.is_object())
            error = "not a JSON object";
    }
    if (!error.empty()) {
        unreadable_ = true;
        doc_ = Json::object();
        report("cannot read settings " + path_->string() + ": " + error +
               "; using the defaults, and the file is left as it is");
        return;
    }
    Reader read(doc_, *path_);
    read.number("autosave_minutes", values_.autosave_minutes, 0, Settings::max_autosave_minutes);
    read.flag("fullscreen", values_.fullscreen);
    read.flag("maximized", values_.maximized);
    read.size("window_size", values_.window_size, Settings::max_window_side);
    read.number("volume", values_.volume, 0, 100);
    read.flag("muted", values_.muted);
}

bool SettingsFile::save(const Settings& changed) {
    if (!path_) {
        values_ = changed;
        return true;
    }
    if (unreadable_) {
        values_ = changed;
        if (!told_unwritable_)
            report("settings " + path_->string() +
                   " could not be read at start, so it is not written over");
        told_unwritable_ = true;
        return false;
    }
    Json doc = doc_;
    const auto keep = [&doc](const char* key, bool differs, Json value) {
        if (differs || doc.contains(key)) doc[key] = std::move(value);
    };
    const Settings& was = values_;
    keep("autosave_minutes", changed.autosave_minutes != was.autosave_minutes,
         changed.autosave_minutes);
    keep("fullscreen", changed.fullscreen != was.fullscreen, changed.fullscreen);
    keep("maximized", changed.maximized != was.maximized, changed.maximized);
    if (changed.window_size)
        keep("window_size", changed.window_size != was.window_size,
             size_json(*changed.window_size));
    else
        doc.erase("window_size");
    keep("volume", changed.volume != was.volume, changed.volume);
    keep("muted", changed.muted != was.muted, changed.muted);
    if (doc == doc_) {
        values_ = changed;
        return true;
    }

    const std::filesystem::path folder = path_->parent_path();
    std::string error;
    std::string failed;
    StagedFile staged;
    if (!ops_.exists(folder) && !ops_.create_dir(folder, error))
        failed = "cannot make folder " + folder.string() + ": " + error;
    else if (failed = stage_file(ops_, *path_, doc.dump(4) + "\n", staged); failed.empty()) {
        failed = put_in_place(ops_, staged);
        if (failed.empty()) failed = sync_folder(ops_, staged.path.parent_path());
    }
    if (!failed.empty()) {
        report("cannot save settings: " + failed);
        return false;
    }
    doc_ = std::move(doc);
    values_ = changed;
    return true;
}
