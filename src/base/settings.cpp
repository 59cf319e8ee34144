// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/file_ops.h"
#include "base/report.h"
#include "base/staged_file.h"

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

// A whole number is written as one, so a file that held 1 holds 1 again, not 1.0.
Json number_json(double n) {
    if (std::trunc(n) == n && std::abs(n) < 1e15) return static_cast<long long>(n);
    return n;
}

std::string text_of(double n) {
    return number_json(n).dump();
}

// Calls `f` with the key's member pointer, whose type is the key's kind.
template <class F>
decltype(auto) visit_member(const SettingKey& key, F&& f) {
    return std::visit(std::forward<F>(f), key.member);
}

template <class M>
using ValueOf = std::remove_cvref_t<decltype(std::declval<Settings&>().*std::declval<M>())>;

// Puts the key's `value` into `out`; false, `out` as it was, when it is not of the key's kind
// and range.
bool read_value(const SettingKey& key, const Json& value, Settings& out) {
    return visit_member(key, [&](auto member) {
        using T = ValueOf<decltype(member)>;
        if constexpr (std::is_same_v<T, int>) {
            const auto n = whole_number(value);
            if (!n || *n < key.lo || *n > key.hi) return false;
            out.*member = static_cast<int>(*n);
        } else if constexpr (std::is_same_v<T, double>) {
            if (!value.is_number()) return false;
            const double n = value.get<double>();
            if (!(n >= key.lo && n <= key.hi)) return false;
            out.*member = n;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) return false;
            out.*member = value.get<bool>();
        } else {
            if (!value.is_array() || value.size() != 2) return false;
            const auto w = whole_number(value[0]), h = whole_number(value[1]);
            if (!w || !h || *w < key.lo || *h < key.lo || *w > key.hi || *h > key.hi) return false;
            out.*member = Settings::WindowSize{static_cast<int>(*w), static_cast<int>(*h)};
        }
        return true;
    });
}

// The key's value in `s` as the file holds it; none when the key is left out of the file (a
// window of no size).
std::optional<Json> json_of(const SettingKey& key, const Settings& s) {
    return visit_member(key, [&](auto member) -> std::optional<Json> {
        const auto& v = s.*member;
        using T = ValueOf<decltype(member)>;
        if constexpr (std::is_same_v<T, double>) {
            return number_json(v);
        } else if constexpr (std::is_same_v<T, std::optional<Settings::WindowSize>>) {
            if (!v) return std::nullopt;
            return Json::array({v->w, v->h});
        } else {
            return Json(v);
        }
    });
}

bool differs(const SettingKey& key, const Settings& a, const Settings& b) {
    return visit_member(key, [&](auto member) { return a.*member != b.*member; });
}

std::string whole_text(double n) {
    return std::to_string(static_cast<long long>(n));
}
}  // namespace

struct SettingsFile::Document {
    Json json = Json::object();
};

SettingsFile::~SettingsFile() = default;

std::string setting_takes(const SettingKey& key) {
    switch (key.kind()) {
        case SettingKey::Kind::whole:
            return "a whole number from " + whole_text(key.lo) + " to " + whole_text(key.hi);
        case SettingKey::Kind::number:
            return "a number from " + text_of(key.lo) + " to " + text_of(key.hi);
        case SettingKey::Kind::flag:
            return "true or false";
        case SettingKey::Kind::size:
            return "[width, height], whole numbers from " + whole_text(key.lo) + " to " +
                   whole_text(key.hi);
    }
    return {};
}

std::string setting_text(const SettingKey& key, const Settings& s) {
    const auto value = json_of(key, s);
    if (!value) return "the game's own size";
    if (value->is_array()) return "[" + (*value)[0].dump() + ", " + (*value)[1].dump() + "]";
    return value->dump();
}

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
    : path_(std::move(path)), ops_(ops), doc_(std::make_unique<Document>()) {
    if (!path_ || !ops_.exists(*path_)) return;
    std::string error;
    const auto text = ops_.read_file(*path_, max_settings_bytes, error);
    if (text) {
        doc_->json = Json::parse(*text, nullptr, false);
        if (doc_->json.is_discarded())
            error = "not valid JSON";
        else if (!doc_->json.is_object())
            error = "not a JSON object";
    }
    if (!error.empty()) {
        unreadable_ = true;
        doc_->json = Json::object();
        report("cannot read settings " + path_->string() + ": " + error +
               "; using the defaults, and the file is left as it is");
        return;
    }
    for (const SettingKey& key : setting_keys) {
        const auto it = doc_->json.find(key.name);
        if (it == doc_->json.end() || read_value(key, *it, values_)) continue;
        std::string line = "settings " + path_->string() + ": \"" + key.name + "\" must be ";
        line += setting_takes(key);
        line += "; using ";
        line += setting_text(key, values_);
        report(line);
    }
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
    Json doc = doc_->json;
    for (const SettingKey& key : setting_keys) {
        auto value = json_of(key, changed);
        if (!value)
            doc.erase(key.name);
        else if (differs(key, changed, values_) || doc.contains(key.name))
            doc[key.name] = std::move(*value);
    }
    if (doc == doc_->json) {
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
    doc_->json = std::move(doc);
    values_ = changed;
    return true;
}
