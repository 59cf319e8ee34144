// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/file_ops.h"
#include "base/report.h"
#include "base/staged_file.h"
#include "base/utf8_text.h"

namespace {
using Json = nlohmann::ordered_json;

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

// Text of a name in a line: quoted as JSON, valid UTF-8 whatever it holds.
std::string json_quoted(std::string_view name) {
    return Json(std::string(name)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A name told by its beginning when it is past the bounds of a name.
std::string told_name(std::string name) {
    if (name.size() > max_key_name_bytes) {
        std::size_t cut = max_key_name_bytes;
        // Not inside a character.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name = name.substr(0, cut) + "...";
    }
    return json_quoted(name);
}

// The two layouts of the file: 4-space indents, or one line. Every string the game writes is
// valid UTF-8 (what the reader gives is, and the game's own names are checked before they are
// written), so nothing is replaced; the handler only keeps a dump from throwing.
std::string pretty_text(const Json& doc) {
    return doc.dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
}
std::string compact_text(const Json& doc) {
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The bytes one entry of an object takes on one line: "name":value.
std::size_t compact_entry_size(const std::string& name, const Json& value) {
    return json_quoted(name).size() + 1 +
           value.dump(-1, ' ', false, Json::error_handler_t::replace).size();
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

// The lists of a key of bindings ("keys", "pad") in `s`, and the actions whose lists in the file
// were refused.
Settings::Bindings& lists_in(const SettingKey& key, Settings& s) {
    return s.*std::get<Settings::Bindings Settings::*>(key.member);
}
const Settings::Bindings& lists_in(const SettingKey& key, const Settings& s) {
    return s.*std::get<Settings::Bindings Settings::*>(key.member);
}
std::vector<std::string>& refused_in(const SettingKey& key, Settings& s) {
    return s.*key.refused;
}
const std::vector<std::string>& refused_in(const SettingKey& key, const Settings& s) {
    return s.*key.refused;
}

// The names of one action's list; none when it is not a list of names within the bounds.
std::optional<std::vector<std::string>> binding_list(const Json& value) {
    if (!value.is_array() || value.size() > max_keys_per_action) return std::nullopt;
    std::vector<std::string> names;
    for (const Json& name : value) {
        if (!name.is_string() || !key_name_fits_file(name.get_ref<const std::string&>()))
            return std::nullopt;
        names.push_back(name.get<std::string>());
    }
    return names;
}

// Whether the file can hold `names` as the list of `action`.
bool list_fits_file(const std::string& action, const std::vector<std::string>& names) {
    return key_name_fits_file(action) && names.size() <= max_keys_per_action &&
           std::all_of(names.begin(), names.end(),
                       [](const std::string& n) { return key_name_fits_file(n); });
}

// Puts the key's `value` into `out`; false, `out` as it was, when it is not of the key's kind
// and range. Of "keys" and "pad", the actions whose lists are refused go to its refused list
// (`out.keys_refused`, `out.pad_refused`: those actions keep their defaults) and the others are
// read.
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
        } else if constexpr (std::is_same_v<T, Settings::Bindings>) {
            if (!value.is_object() || value.size() > max_bound_actions) return false;
            Settings::Bindings keys;
            std::vector<std::string> refused;
            for (const auto& [action, list] : value.items()) {
                auto names = binding_list(list);
                if (names && key_name_fits_file(action))
                    keys.emplace_back(action, std::move(*names));
                else
                    refused.push_back(action);
            }
            out.*member = std::move(keys);
            out.*key.refused = std::move(refused);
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

void copy_key(const SettingKey& key, const Settings& from, Settings& to) {
    visit_member(key, [&](auto member) { to.*member = from.*member; });
}

std::string whole_text(double n) {
    return std::to_string(static_cast<long long>(n));
}

// The text of a file read: its object, and the settings it gives with a line for each value
// refused; or why it is refused whole.
struct ReadText {
    std::string refusal;
    Json doc = Json::object();
    Settings values;
    std::vector<std::string> lines;
};

ReadText read_text(std::string_view text, const std::string& file) {
    ReadText r;
    if (text.size() > max_settings_bytes) {
        r.refusal = "larger than " + std::to_string(max_settings_bytes) + " bytes";
    } else if (text.find('\0') != std::string_view::npos) {
        // The parser takes a NUL byte for the end of the text, so one is refused before it:
        // everything after the object must be blanks, as the parser checks.
        r.refusal = "it holds a NUL byte";
    } else if (!is_valid_utf8(text)) {
        r.refusal = "not valid UTF-8";
    } else if (nested_deeper_than(text, max_settings_depth)) {
        r.refusal = "nested more than " + std::to_string(max_settings_depth) + " deep";
    } else if (r.doc = Json::parse(text, nullptr, false); r.doc.is_discarded()) {
        r.refusal = "not valid JSON";
    } else if (!r.doc.is_object()) {
        r.refusal = "not a JSON object";
    }
    if (!r.refusal.empty()) {
        r.doc = Json::object();
        return r;
    }
    for (const SettingKey& key : setting_keys) {
        const auto it = r.doc.find(key.name);
        if (it == r.doc.end()) continue;
        const bool read = read_value(key, *it, r.values);
        if (key.kind() == SettingKey::Kind::bindings)
            for (const std::string& action : refused_in(key, r.values))
                r.lines.push_back("settings " + file + ": \"" + key.name +
                                  "\": " + told_name(action) + " must be a list of at most " +
                                  std::to_string(max_keys_per_action) + " " + key.names +
                                  " names of at most " + std::to_string(max_key_name_bytes) +
                                  " bytes; using its default " + key.names + "s");
        if (read) continue;
        r.lines.push_back("settings " + file + ": \"" + key.name + "\" must be " +
                          setting_takes(key) + "; using " + setting_text(key, r.values));
    }
    return r;
}

// Where an action's list is in `keys`; none when it has none there.
const std::vector<std::string>* list_of(const Settings::Bindings& keys, const std::string& name) {
    for (const auto& [action, list] : keys)
        if (action == name) return &list;
    return nullptr;
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// `names` in the order of `first`, then those only `second` has, each put before the first name
// that comes after it in `second` (so that a list `second` added keeps its place among them).
std::vector<std::string> names_in_order(const std::vector<std::string>& first,
                                        const std::vector<std::string>& second) {
    std::vector<std::string> out = first;
    for (std::size_t i = 0; i < second.size(); ++i) {
        if (holds(out, second[i])) continue;
        auto at = out.end();
        for (auto it = out.begin(); it != out.end(); ++it) {
            const auto later =
                std::find(second.begin() + static_cast<long>(i) + 1, second.end(), *it);
            if (later != second.end()) {
                at = it;
                break;
            }
        }
        out.insert(at, second[i]);
    }
    return out;
}

std::vector<std::string> action_names(const SettingKey& key, const Settings& s) {
    std::vector<std::string> out;
    for (const auto& [action, _] : lists_in(key, s)) out.push_back(action);
    for (const std::string& action : refused_in(key, s))
        if (!holds(out, action)) out.push_back(action);
    return out;
}

// A key of bindings merged action by action: an action's list and whether it is refused, from
// `mine` where they differ from `base`, else from `theirs`.
void merge_lists(const SettingKey& key, const Settings& mine, const Settings& base,
                 const Settings& theirs, Settings& out) {
    Settings::Bindings& lists = lists_in(key, out);
    std::vector<std::string>& refused_out = refused_in(key, out);
    lists.clear();
    refused_out.clear();
    for (const std::string& action :
         names_in_order(action_names(key, theirs), action_names(key, mine))) {
        const auto state = [&](const Settings& s) {
            const auto* list = list_of(lists_in(key, s), action);
            return std::pair(list ? std::optional(*list) : std::nullopt,
                             holds(refused_in(key, s), action));
        };
        const auto m = state(mine);
        const auto [list, refused] = m != state(base) ? m : state(theirs);
        if (list) lists.emplace_back(action, *list);
        if (refused && !list) refused_out.push_back(action);
    }
}

bool same_lists(const SettingKey& key, const Settings& a, const Settings& b) {
    return lists_in(key, a) == lists_in(key, b) && refused_in(key, a) == refused_in(key, b);
}

// Whether `a` and `b` hold the same settings: "keys" and "pad" as sets of actions with their
// lists, whatever their order.
bool same_settings(const Settings& a, const Settings& b) {
    for (const SettingKey& key : setting_keys) {
        if (key.kind() != SettingKey::Kind::bindings) {
            if (differs(key, a, b)) return false;
            continue;
        }
        auto la = lists_in(key, a), lb = lists_in(key, b);
        std::sort(la.begin(), la.end());
        std::sort(lb.begin(), lb.end());
        auto ra = refused_in(key, a), rb = refused_in(key, b);
        std::sort(ra.begin(), ra.end());
        std::sort(rb.begin(), rb.end());
        if (la != lb || ra != rb) return false;
    }
    return true;
}
}  // namespace

bool key_name_fits_file(std::string_view name) {
    if (name.size() > max_key_name_bytes || !is_valid_utf8(name)) return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string settings_refusal(std::string_view text) {
    return read_text(text, "").refusal;
}

Settings settings_of_text(std::string_view text) {
    return read_text(text, "").values;
}

bool is_window_setting(const SettingKey& key) {
    return key.member == SettingKey::Member(&Settings::fullscreen) ||
           key.member == SettingKey::Member(&Settings::maximized) ||
           key.member == SettingKey::Member(&Settings::window_size);
}

Settings merged_settings(const Settings& mine, const Settings& base, const Settings& theirs) {
    Settings out = theirs;
    for (const SettingKey& key : setting_keys) {
        if (key.kind() == SettingKey::Kind::bindings)
            merge_lists(key, mine, base, theirs, out);
        else if (differs(key, mine, base))
            copy_key(key, mine, out);
    }
    return out;
}

Settings taken_in(const Settings& mine, const Settings& base, const Settings& theirs) {
    Settings out = merged_settings(mine, base, theirs);
    for (const SettingKey& key : setting_keys)
        if (is_window_setting(key)) copy_key(key, mine, out);
    return out;
}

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
    return value->dump(-1, ' ', false, Json::error_handler_t::replace);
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
    : path_(std::move(path)), ops_(ops) {
    if (!path_) return;
    const std::string file_name = ops_.resolve_link(*path_).filename().string();
    char random[9];
    std::snprintf(random, sizeof random, "%08x", static_cast<unsigned>(std::random_device{}()));
    staged_name_ =
        "." + file_name + "." + std::to_string(ops_.process_id()) + "-" + random + ".tmp";
    remove_leftovers();
    if (!ops_.exists(*path_)) return;
    std::string error;
    ReadText r;
    try {
        const auto text = ops_.read_file(*path_, max_settings_bytes, error);
        if (text) r = read_text(*text, path_->string());
        if (!text) r.refusal = error;
    } catch (const std::exception& e) {
        // (Memory, say.) Told as a file that could not be read: it is left as it is.
        r = ReadText{};
        r.refusal = e.what();
    }
    if (!r.refusal.empty()) {
        refusal_ = r.refusal;
        report("cannot read settings " + path_->string() + ": " + refusal_ +
               "; using the defaults, and the file is left as it is");
        return;
    }
    for (const std::string& line : r.lines) report(line);
    values_ = std::move(r.values);
    seen_ = values_;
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

Settings SettingsFile::values() const {
    const std::lock_guard lock(mutex_);
    return values_;
}

std::string SettingsFile::refusal() const {
    const std::lock_guard lock(mutex_);
    return refusal_;
}

std::string SettingsFile::last_failure() const {
    const std::lock_guard lock(mutex_);
    return last_failure_;
}

std::optional<std::filesystem::path> SettingsFile::kept_as() const {
    const std::lock_guard lock(mutex_);
    return kept_as_;
}

std::vector<std::string> SettingsFile::left_out() const {
    const std::lock_guard lock(mutex_);
    return left_out_;
}

bool SettingsFile::fail(std::string line) {
    report(line);
    last_failure_ = std::move(line);
    return false;
}

bool SettingsFile::save(const Settings& changed) {
    Settings base;
    {
        const std::lock_guard lock(mutex_);
        base = values_;
    }
    return save(changed, base);
}

namespace {
// The lock a writer of the settings file holds while it reads the file again and writes it: a
// flock on the folder that holds it (links followed), waited for up to `wait`.
class WriteLock {
  public:
    WriteLock(FileOps& ops, const std::filesystem::path& lock_path, std::chrono::milliseconds wait)
        : ops_(ops) {
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            bool busy = false;
            handle_ = ops_.lock(lock_path, busy, error);
            if (handle_ >= 0 || !busy) break;
            if (std::chrono::steady_clock::now() >= until) {
                error = "another copy of the game holds " + lock_path.string();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (handle_ < 0 && error.find(lock_path.string()) == std::string::npos)
            error = file_failure("cannot lock", lock_path, error);
    }
    ~WriteLock() {
        if (handle_ >= 0) ops_.unlock(handle_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return handle_ >= 0; }
    std::string error;

  private:
    FileOps& ops_;
    int handle_ = -1;
};

// A key of bindings ("keys", "pad") of `wanted` put into `out`, the file's object as it is now
// (whose settings are `theirs`), action by action: each list the player changed is put in, where
// it was in the file or in its place among the others; one the player took out goes, and so does
// a list the game could not read once the player bound or reset that action; the file's other
// lists the game could not read stay as they are. A list the file could not hold is not written:
// the action stays as the file has it (a line). Whether the key was written anew.
bool put_lists(const SettingKey& key, Json& out, const Settings& theirs, Settings& wanted,
               const std::string& file, std::vector<std::string>& lines) {
    const std::string names = std::string(key.names) + "s";  // "keys", "buttons"
    Settings::Bindings& wanted_lists = lists_in(key, wanted);
    std::vector<std::string>& wanted_refused = refused_in(key, wanted);
    const Settings::Bindings& their_lists = lists_in(key, theirs);
    Settings::Bindings lists;
    for (const auto& [action, list] : wanted_lists) {
        const auto* before = list_of(their_lists, action);
        if ((before && *before == list) || list_fits_file(action, list)) {
            lists.emplace_back(action, list);
            continue;
        }
        lines.push_back("settings " + file + ": the " + names + " of " + told_name(action) +
                        " are not written: the file keeps at most " +
                        std::to_string(max_keys_per_action) + " names of at most " +
                        std::to_string(max_key_name_bytes) +
                        " bytes, valid UTF-8 with no control character");
        if (before) lists.emplace_back(action, *before);
        if (!before && holds(refused_in(key, theirs), action) && !holds(wanted_refused, action))
            wanted_refused.push_back(action);
    }
    wanted_lists = std::move(lists);
    if (same_lists(key, wanted, theirs)) return false;

    const auto it = out.find(key.name);
    const bool readable = it != out.end() && it->is_object() && it->size() <= max_bound_actions;
    if (it != out.end() && !readable)
        lines.push_back("settings " + file + ": " + json_quoted(key.name) +
                        " could not be read; the " + names + " bound now take its place");
    std::vector<std::pair<std::string, Json>> entries;
    if (readable)
        for (const auto& [action, value] : it->items()) {
            if (const auto* list = list_of(wanted_lists, action))
                entries.emplace_back(action, *list);
            else if (!list_of(their_lists, action) && holds(wanted_refused, action))
                entries.emplace_back(action, value);
        }
    std::vector<std::string> order, wanted_order;
    for (const auto& [action, _] : entries) order.push_back(action);
    for (const auto& [action, _] : wanted_lists) wanted_order.push_back(action);
    Json object = Json::object();
    std::vector<std::string> refused;
    for (const std::string& action : names_in_order(order, wanted_order)) {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const auto& e) { return e.first == action; });
        if (found != entries.end()) {
            object[action] = found->second;
            if (!list_of(wanted_lists, action)) refused.push_back(action);
        } else if (const auto* list = list_of(wanted_lists, action)) {
            object[action] = *list;
        }
    }
    wanted_refused = std::move(refused);
    out[key.name] = std::move(object);
    return true;
}

// What a write makes of the file's object: `doc` (the file as it is now, whose settings are
// `theirs`) with `wanted` in it. Values the reader would refuse are not put in (a line each, and
// `wanted` keeps theirs for them). `rebuilt`: the keys of bindings written anew (put_lists).
Json document_of(const Json& doc, const Settings& theirs, Settings& wanted, const std::string& file,
                 std::vector<std::string>& lines, std::vector<const SettingKey*>& rebuilt) {
    rebuilt.clear();
    Json out = doc;
    for (const SettingKey& key : setting_keys) {
        if (key.kind() == SettingKey::Kind::bindings) {
            if (put_lists(key, out, theirs, wanted, file, lines)) rebuilt.push_back(&key);
            continue;
        }
        // A key in the file is written as the game has it (a refused value as the default);
        // one not in it only when it changed.
        if (!differs(key, wanted, theirs) && !out.contains(key.name)) continue;
        Settings check;
        if (const auto value = json_of(key, wanted);
            value && (!read_value(key, *value, check) || differs(key, check, wanted))) {
            lines.push_back("settings " + file + ": " + json_quoted(key.name) +
                            " is not written as " + setting_text(key, wanted) + ": it must be " +
                            setting_takes(key));
            copy_key(key, theirs, wanted);
            if (!out.contains(key.name)) continue;
        }
        if (auto value = json_of(key, wanted))
            out[key.name] = std::move(*value);
        else
            out.erase(key.name);
    }
    return out;
}

// A key of bindings written anew with more actions than the reader takes (the player's on top of
// another copy's) loses the lists it could not read, then the actions the game does not have,
// then the others the player did not change now, the last first; each named in `left_out`, and
// taken out of `wanted`.
void keep_within_actions(const SettingKey& key, Json& lists, Settings& wanted,
                         const Settings& theirs, const std::vector<std::string>& own_actions,
                         std::vector<std::string>& left_out) {
    const auto changed_now = [&](const std::string& action) {
        const auto* before = list_of(lists_in(key, theirs), action);
        const auto* after = list_of(lists_in(key, wanted), action);
        return !before || !after || *before != *after;
    };
    for (int pass = 0; pass < 4 && lists.size() > max_bound_actions; ++pass) {
        std::vector<std::string> names;
        for (const auto& [action, _] : lists.items()) names.push_back(action);
        for (auto name = names.rbegin(); name != names.rend() && lists.size() > max_bound_actions;
             ++name) {
            const bool refused = !list_of(lists_in(key, wanted), *name);
            const int kind = refused                      ? 0
                             : !holds(own_actions, *name) ? 1
                             : !changed_now(*name)        ? 2
                                                          : 3;
            if (kind != pass) continue;
            lists.erase(*name);
            std::erase(refused_in(key, wanted), *name);
            std::erase_if(lists_in(key, wanted), [&](const auto& e) { return e.first == *name; });
            left_out.push_back(
                (refused ? "the list of " : "the " + std::string(key.names) + "s of ") +
                told_name(*name) + " in " + json_quoted(key.name) + ", past its " +
                std::to_string(max_bound_actions) + " actions");
        }
    }
}

// The text of `doc` within the reader's rules. A key of bindings written anew (`rebuilt`) is kept
// within the actions the reader takes (keep_within_actions). The text has 4-space indents, or is
// on one line when that would pass the size limit; when even that would, entries are left out
// until it fits, the last first: the lists of "pad" and of "keys" the game could not read (or the
// key itself, when it could not read it), then the keys of the file the game does not know. Each
// one left out is named in `left_out`, and taken out of `wanted`.
std::string text_within_rules(Json& doc, const std::vector<const SettingKey*>& rebuilt,
                              Settings& wanted, const Settings& theirs,
                              const std::vector<std::string>& own_actions,
                              std::vector<std::string>& left_out) {
    // (A key of bindings the file held and the write did not touch is as the reader took it, or
    // refused.)
    for (const SettingKey* key : rebuilt)
        if (const auto lists = doc.find(key->name); lists->size() > max_bound_actions)
            keep_within_actions(*key, *lists, wanted, theirs, own_actions, left_out);
    std::string text = pretty_text(doc);
    if (text.size() <= max_settings_bytes) return text;
    // On one line: the object's braces, an entry's comma after it but the last, the line's end.
    const auto size_of = [](const Json& object) {
        std::size_t n = 3;
        for (const auto& [name, value] : object.items()) n += compact_entry_size(name, value) + 1;
        return object.empty() ? n : n - 1;
    };
    std::size_t total = size_of(doc);
    for (auto key = std::rbegin(setting_keys); key != std::rend(setting_keys); ++key) {
        if (key->kind() != SettingKey::Kind::bindings) continue;
        const auto lists = doc.find(key->name);
        if (lists == doc.end() || total <= max_settings_bytes) continue;
        if (!lists->is_object() || lists->size() > max_bound_actions) {
            // One the reader refuses whole, kept as it was.
            total -= compact_entry_size(key->name, *lists) + 1;
            doc.erase(key->name);
            left_out.push_back(json_quoted(key->name) + ", which could not be read");
            continue;
        }
        std::vector<std::string> refused;
        for (const auto& [action, _] : lists->items())
            if (!list_of(lists_in(*key, wanted), action)) refused.push_back(action);
        for (auto name = refused.rbegin(); name != refused.rend() && total > max_settings_bytes;
             ++name) {
            lists->erase(*name);
            std::erase(refused_in(*key, wanted), *name);
            left_out.push_back("the list of " + told_name(*name) + " in " + json_quoted(key->name) +
                               ", which could not be read");
            total = size_of(doc);
        }
    }
    if (total <= max_settings_bytes) return compact_text(doc);
    // The keys the game does not know, the last first, until the rest fits; the object is made
    // again of those kept, in one pass (thousands of keys are no more than a few times its size).
    std::vector<bool> drop(doc.size(), false);
    std::size_t i = doc.size();
    for (auto it = doc.end(); it != doc.begin() && total > max_settings_bytes;) {
        --it, --i;
        if (is_setting_key(it.key())) continue;
        total -= compact_entry_size(it.key(), it.value()) + 1;
        drop[i] = true;
        left_out.push_back(told_name(it.key()) + ", a key the game does not know");
    }
    Json kept = Json::object();
    i = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it, ++i)
        if (!drop[i]) kept[it.key()] = std::move(it.value());
    doc = std::move(kept);
    return compact_text(doc);
}
}  // namespace

bool SettingsFile::save(const Settings& changed, const Settings& base) {
    const std::lock_guard lock(mutex_);
    if (!path_) {
        values_ = changed;
        return true;
    }
    try {
        return save_locked(changed, base, false);
    } catch (const std::exception& e) {
        return fail("cannot save settings " + path_->string() + ": " + e.what());
    }
}

bool SettingsFile::replace(const Settings& changed) {
    const std::lock_guard lock(mutex_);
    if (!path_) {
        values_ = changed;
        return true;
    }
    try {
        return save_locked(changed, Settings{}, true);
    } catch (const std::exception& e) {
        return fail("cannot replace settings " + path_->string() + ": " + e.what());
    }
}

std::optional<SettingsFile::ReadAgain> SettingsFile::read_again() {
    const std::lock_guard lock(mutex_);
    if (!path_) return std::nullopt;
    try {
        ReadAgain out{Settings{}, seen_};
        if (!ops_.exists(*path_)) {
            seen_ = out.now;
            return out;
        }
        std::string error;
        const auto text = ops_.read_file(*path_, max_settings_bytes, error);
        ReadText r;
        if (text) r = read_text(*text, path_->string());
        if (!text) r.refusal = error;
        if (!r.refusal.empty()) {
            refusal_ = r.refusal;
            return std::nullopt;
        }
        // Readable again (put right by hand, or replaced by another copy): written as any other
        // from now on.
        refusal_.clear();
        out.now = std::move(r.values);
        seen_ = out.now;
        return out;
    } catch (const std::exception& e) {
        report("cannot read settings " + path_->string() + ": " + e.what());
        return std::nullopt;
    }
}

bool SettingsFile::refuse_to_write(const Settings& changed) {
    values_ = changed;
    if (!told_unwritable_)
        report("settings " + path_->string() + " could not be read (" + refusal_ +
               "), so it is not written over");
    told_unwritable_ = true;
    return false;
}

bool SettingsFile::save_locked(const Settings& changed, const Settings& base, bool fresh) {
    left_out_.clear();
    if (!fresh && !refusal_.empty()) return refuse_to_write(changed);
    if (!fresh && changed == base) {
        values_ = changed;
        return true;
    }
    const std::string file = path_->string();
    const std::filesystem::path target = ops_.resolve_link(*path_);
    const std::filesystem::path folder = target.parent_path();
    if (std::string why = make_folder(ops_, folder); !why.empty())
        return fail("cannot save settings: cannot make folder " + folder.string() + ": " + why);
    const WriteLock held(ops_, folder, lock_wait);
    if (!held.held()) return fail("cannot save settings: " + held.error);

    // The file as it is now, under the lock: another copy may have written it since.
    ReadText now;
    if (ops_.exists(*path_)) {
        std::string error;
        const auto text = ops_.read_file(*path_, max_settings_bytes, error);
        if (text) now = read_text(*text, file);
        if (!text) now.refusal = error;
    }
    if (!now.refusal.empty() && !fresh) {
        refusal_ = now.refusal;
        told_unwritable_ = false;
        return refuse_to_write(changed);
    }
    if (!now.refusal.empty()) {
        // Kept beside it under the first free name, never over another file.
        std::optional<std::filesystem::path> bad;
        for (int n = 1; n <= 9 && !bad; ++n) {
            const auto name =
                target.filename().string() + ".bad" + (n > 1 ? "." + std::to_string(n) : "");
            if (!ops_.exists(folder / name)) bad = folder / name;
        }
        if (!bad)
            return fail("cannot replace settings " + file + ": " + target.filename().string() +
                        ".bad to .bad.9 are all taken");
        std::string error;
        if (!ops_.rename(target, *bad, error))
            return fail("cannot replace settings: " + file_failure("cannot rename", target, error));
        if (std::string why = sync_folder(ops_, folder); !why.empty())
            return fail("cannot replace settings: " + why);
        kept_as_ = *bad;
        now = ReadText{};
    }
    refusal_.clear();

    Settings wanted = merged_settings(changed, fresh ? Settings{} : base, now.values);
    std::vector<std::string> lines;
    std::vector<const SettingKey*> rebuilt;
    Json doc = document_of(now.doc, now.values, wanted, file, lines, rebuilt);
    for (const std::string& line : lines) report(line);
    // What this copy has seen of the file: what it saw before, with its own changes.
    const Settings seen = fresh ? changed : merged_settings(changed, base, seen_);
    if (doc == now.doc && !fresh) {
        values_ = changed;
        seen_ = seen;
        last_failure_.clear();
        return true;
    }
    const std::string text =
        text_within_rules(doc, rebuilt, wanted, now.values, own_actions, left_out_);
    // Read back as the next start will read it: refused whole, or other than what was meant, it
    // is not written.
    const ReadText back = read_text(text, file);
    if (!back.refusal.empty())
        return fail("cannot save settings " + file + ": the file would not be read back (" +
                    back.refusal + ")");
    if (!same_settings(back.values, wanted))
        return fail("cannot save settings " + file +
                    ": the file would not be read back as the settings it was written with");

    StagedFile staged;
    std::string failed =
        stage_file(ops_, *path_, text, staged, [this](const std::string&) { return staged_name_; });
    if (failed.empty()) failed = put_in_place(ops_, staged);
    if (failed.empty()) failed = sync_folder(ops_, staged.path.parent_path());
    if (!failed.empty()) return fail("cannot save settings: " + failed);
    for (const std::string& what : left_out_)
        report("settings " + file + ": left out " + what + ", so that the next start reads it");
    values_ = changed;
    seen_ = seen;
    last_failure_.clear();
    return true;
}
