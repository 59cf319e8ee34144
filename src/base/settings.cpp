// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/file_ops.h"
#include "base/report.h"
#include "base/staged_file.h"

namespace {
using Json = nlohmann::ordered_json;

// Far more than any settings file needs; a larger file is not read, and none is written.
constexpr std::size_t max_settings_bytes = 64 * 1024;
// Arrays and objects in arrays and objects, as deep as a file may nest them: a deeper one is
// not read, so that nothing done with the document (a copy, a comparison, writing it) recurses
// without bound.
constexpr int max_settings_depth = 64;

// Whether the arrays and objects of the JSON text nest deeper than `limit` (brackets in strings
// are not counted).
bool nested_deeper_than(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

bool is_setting_key(std::string_view name) {
    for (const SettingKey& key : setting_keys)
        if (name == key.name) return true;
    return false;
}

// The text of the settings file that holds `doc`.
std::string file_text(const Json& doc) {
    return doc.dump(4) + "\n";
}

// The bytes one key takes in file_text's object: `    "key": value`, the value's lines indented
// as they are there. A file of n keys is 3 bytes, plus each key's, plus 2 for each key (the
// ",\n" or "\n" after it).
std::size_t entry_size(const std::string& name, const Json& value) {
    Json one = Json::object();
    one[name] = value;
    return one.dump(4).size() - 4;  // without "{\n" and "\n}"
}

// Leaves out of `doc` the keys the game does not know that would take the file past
// max_settings_bytes, the later ones first left out; the game's own keys all stay. The names
// of those left out.
std::vector<std::string> drop_what_does_not_fit(Json& doc) {
    std::size_t total = 3;
    for (const auto& [name, value] : doc.items())
        if (is_setting_key(name)) total += entry_size(name, value) + 2;
    std::vector<std::string> dropped;
    for (const auto& [name, value] : doc.items()) {
        if (is_setting_key(name)) continue;
        const std::size_t size = entry_size(name, value) + 2;
        if (total + size <= max_settings_bytes)
            total += size;
        else
            dropped.push_back(name);
    }
    for (const std::string& name : dropped) doc.erase(name);
    return dropped;
}

// "\"a\", \"b\"", the first few of the names, and how many more there are.
std::string names_text(const std::vector<std::string>& names) {
    constexpr std::size_t shown = 8;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < shown; ++i) {
        if (i > 0) out += ", ";
        out += Json(names[i]).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    if (names.size() > shown) out += " and " + std::to_string(names.size() - shown) + " more";
    return out;
}

// The staged files of settings files named `name`: ".NAME.PID-RANDOM.tmp", and the older
// game's ".NAME.tmp". The writer's process id; 0 for the older name; none for any other file.
std::optional<long> staged_writer(std::string_view entry, const std::string& name) {
    const std::string head = "." + name + ".";
    if (entry == head + "tmp") return 0;
    if (!entry.starts_with(head) || !entry.ends_with(".tmp")) return std::nullopt;
    const std::string_view middle = entry.substr(head.size(), entry.size() - head.size() - 4);
    const auto dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 18 || dash + 1 == middle.size())
        return std::nullopt;
    long pid = 0;
    for (const char c : middle.substr(0, dash)) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    for (const char c : middle.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return pid;
}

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

// Whether `name` is a name "keys" takes: at most max_key_name_bytes, no control character.
bool is_binding_name(std::string_view name) {
    if (name.size() > max_key_name_bytes) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// The key names of one action's list; none when it is not a list of names within the bounds.
std::optional<std::vector<std::string>> binding_list(const Json& value) {
    if (!value.is_array() || value.size() > max_keys_per_action) return std::nullopt;
    std::vector<std::string> names;
    for (const Json& name : value) {
        if (!name.is_string() || !is_binding_name(name.get_ref<const std::string&>()))
            return std::nullopt;
        names.push_back(name.get<std::string>());
    }
    return names;
}

// Puts the key's `value` into `out`; false, `out` as it was, when it is not of the key's kind
// and range. Of "keys", the actions whose lists are refused go to `refused` (those actions keep
// their defaults) and the others are read.
bool read_value(const SettingKey& key, const Json& value, Settings& out,
                std::vector<std::string>& refused) {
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
        } else if constexpr (std::is_same_v<T, Settings::Bindings>) {
            if (!value.is_object() || value.size() > max_bound_actions) return false;
            Settings::Bindings keys;
            for (const auto& [action, list] : value.items()) {
                auto names = binding_list(list);
                if (names && is_binding_name(action))
                    keys.emplace_back(action, std::move(*names));
                else
                    refused.push_back(action);
            }
            out.*member = std::move(keys);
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
        } else if constexpr (std::is_same_v<T, Settings::Bindings>) {
            Json keys = Json::object();
            for (const auto& [action, names] : v) keys[action] = names;
            return keys;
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
        case SettingKey::Kind::bindings:
            return "an object of at most " + std::to_string(max_bound_actions) +
                   " actions, each with a list of " + key.names + " names";
    }
    return {};
}

std::string setting_text(const SettingKey& key, const Settings& s) {
    const auto value = json_of(key, s);
    if (key.kind() == SettingKey::Kind::bindings && value && value->empty())
        return std::string("the default ") + key.names + "s";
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
    if (!path_) return;
    const std::string file_name = ops_.resolve_link(*path_).filename().string();
    char random[9];
    std::snprintf(random, sizeof random, "%08x", static_cast<unsigned>(std::random_device{}()));
    staged_name_ =
        "." + file_name + "." + std::to_string(ops_.process_id()) + "-" + random + ".tmp";
    remove_leftovers();
    if (!ops_.exists(*path_)) return;
    std::string error;
    const auto text = ops_.read_file(*path_, max_settings_bytes, error);
    if (text) {
        // The parser takes a NUL byte for the end of the text, so one is refused before it:
        // everything after the object must be blanks, as the parser checks.
        if (text->find('\0') != std::string::npos)
            error = "it holds a NUL byte";
        else if (nested_deeper_than(*text, max_settings_depth))
            error = "nested more than " + std::to_string(max_settings_depth) + " deep";
        else if (doc_->json = Json::parse(*text, nullptr, false); doc_->json.is_discarded())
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
        if (it == doc_->json.end()) continue;
        std::vector<std::string> refused;
        const bool read = read_value(key, *it, values_, refused);
        for (std::string action : refused) {
            // A name past the bounds is told by its beginning.
            if (action.size() > max_key_name_bytes)
                action = action.substr(0, max_key_name_bytes) + "...";
            report("settings " + path_->string() + ": \"" + key.name +
                   "\": " + Json(action).dump(-1, ' ', false, Json::error_handler_t::replace) +
                   " must be a list of at most " + std::to_string(max_keys_per_action) + " " +
                   key.names + " names of at most " + std::to_string(max_key_name_bytes) +
                   " bytes; using its default " + key.names + "s");
        }
        if (read) continue;
        std::string line = "settings " + path_->string() + ": \"" + key.name + "\" must be ";
        line += setting_takes(key);
        line += "; using ";
        line += setting_text(key, values_);
        report(line);
    }
}

void SettingsFile::remove_leftovers() {
    // Those of a writer that still runs (another copy of the game) are its own, in use.
    const std::filesystem::path target = ops_.resolve_link(*path_);
    std::string error;
    const auto entries = ops_.list_dir(target.parent_path(), error);
    if (!entries) return;
    for (const std::string& entry : *entries) {
        const auto pid = staged_writer(entry, target.filename().string());
        if (pid && (*pid == 0 || !ops_.process_running(*pid)))
            ops_.remove(target.parent_path() / entry);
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
        else if (differs(key, changed, values_) ||
                 (doc.contains(key.name) && key.kind() != SettingKey::Kind::bindings))
            doc[key.name] = std::move(*value);
        // The bindings are written only when the player changed them: until then the file's
        // lists stay as they are, those the game refused too.
    }
    if (doc == doc_->json) {
        values_ = changed;
        return true;
    }

    // The file is written only as large as it is read.
    std::string text = file_text(doc);
    std::vector<std::string> dropped;
    if (text.size() > max_settings_bytes) {
        dropped = drop_what_does_not_fit(doc);
        text = file_text(doc);
    }

    const std::filesystem::path folder = path_->parent_path();
    std::string failed;
    StagedFile staged;
    if (failed = make_folder(ops_, folder); !failed.empty())
        failed = "cannot make folder " + folder.string() + ": " + failed;
    else if (failed = stage_file(ops_, *path_, text, staged,
                                 [this](const std::string&) { return staged_name_; });
             failed.empty()) {
        failed = put_in_place(ops_, staged);
        if (failed.empty()) failed = sync_folder(ops_, staged.path.parent_path());
    }
    if (!failed.empty()) {
        report("cannot save settings: " + failed);
        return false;
    }
    if (!dropped.empty())
        report("settings " + path_->string() + ": left out " + names_text(dropped) +
               ", keys the game does not know, so that the file stays within " +
               std::to_string(max_settings_bytes) + " bytes");
    doc_->json = std::move(doc);
    values_ = changed;
    return true;
}
