// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One settings file read from raw bytes, a change made to it as the game makes changes, the file
// written and read back, and everything that must hold afterwards. Shared by the fuzzer (which
// aborts on a broken rule) and tests/settings_check_test.cpp (which runs a table of hostile
// files through it).
//
// The input is two bytes, then the file's bytes. The first byte chooses the change (its low
// bits) and whether a second copy of the game, which read the file at the same time, writes a
// change of its own after the first (its high bit); the second byte is the change's value.
//
// What must hold: for every file the reader accepts, the file written after any change is
// accepted again, is within the read limit, holds the change, and keeps every setting the change
// did not touch (in "keys", action by action: lists, and lists the game could not read), and
// every key the game does not know, in its order, unless the write said it left it out to stay
// within the reader's rules; with two copies, the file holds both changes. A file the reader
// refuses is never written over.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "core/key_lists.h"
#include "memory_files.h"

struct SettingsCheck {
    bool read = false;     // the reader accepted the file
    bool written = false;  // a write changed the file
    std::size_t written_bytes = 0;
    std::string broken;  // the first rule that did not hold; empty when all held
};

namespace settings_check_detail {
using Json = nlohmann::ordered_json;

enum Change {
    volume,
    mute,
    autosave,
    window_size,
    fullscreen,
    maximized,
    hints,
    bind,
    reset,
    raw_list,
    count
};

// The keys screen's names, the last few of which it refuses (and so never binds).
inline const std::string key_names[] = {"J",
                                        "Left Alt",
                                        "Keypad 4",
                                        "\xC3\xA9",
                                        std::string(max_key_name_bytes, 'k'),
                                        "F11",
                                        std::string(max_key_name_bytes + 1, 'k'),
                                        "\xED\xA0\x80",
                                        "A\tB"};

// What a change touches: a key of the file, and in "keys" an action (all the game's for a
// reset).
struct Touched {
    std::string key;
    std::vector<std::string> actions;
};

// `s` with change `c` of value `v` made, as the game makes it; what it touched.
inline Touched change(Settings& s, int c, unsigned v) {
    const double minutes[] = {0, 0.05, 1, 2.5, 5, 30, 1440};
    const Action action = static_cast<Action>(v % action_count);
    const std::string action_name(action_row(action).name);
    switch (c) {
        case volume:
            s.volume = static_cast<int>(v % 101);
            return {"volume", {}};
        case mute:
            s.muted = !s.muted;
            return {"muted", {}};
        case autosave:
            s.autosave_minutes = minutes[v % std::size(minutes)];
            return {"autosave_minutes", {}};
        case window_size:
            s.window_size =
                Settings::WindowSize{400 + static_cast<int>(v), 300 + static_cast<int>(v)};
            return {"window_size", {}};
        case fullscreen:
            s.fullscreen = !s.fullscreen;
            return {"fullscreen", {}};
        case maximized:
            s.maximized = !s.maximized;
            return {"maximized", {}};
        case hints:
            s.show_mining_progress = !s.show_mining_progress;
            return {"show_mining_progress", {}};
        case bind: {
            const std::string& name = key_names[(v / action_count) % std::size(key_names)];
            if (binding_refusal(name)) return {};  // the keys screen refuses it
            bind_key(s, action, name);
            return {"keys", {action_name}};
        }
        case reset: {
            reset_game_keys(s);
            Touched t{"keys", {}};
            for (const ActionRow& row : action_rows) t.actions.emplace_back(row.name);
            return t;
        }
        default: {
            // A list no screen makes (the writer's own guard): never written, the file's kept.
            const std::string& name = key_names[6 + v % 3];
            std::erase_if(s.keys, [&](const auto& e) { return e.first == action_name; });
            s.keys.emplace_back(action_name, std::vector<std::string>{name});
            return {};
        }
    }
}

// The state of an action in `s`: its list, and whether its list was refused.
inline std::pair<const std::vector<std::string>*, bool> action_state(const Settings& s,
                                                                     const std::string& a) {
    const std::vector<std::string>* list = nullptr;
    for (const auto& [name, l] : s.keys)
        if (name == a) list = &l;
    return {list,
            std::find(s.keys_refused.begin(), s.keys_refused.end(), a) != s.keys_refused.end()};
}

inline bool same_state(const Settings& a, const Settings& b, const std::string& action) {
    const auto [la, ra] = action_state(a, action);
    const auto [lb, rb] = action_state(b, action);
    return ra == rb && (la == nullptr) == (lb == nullptr) && (!la || *la == *lb);
}

// Whether `back` (the file read back) has `want` for every key and action that `touched` lists
// (`want` being what the game asked), and `before` for every other, but what the write left out.
inline std::string compare(const Settings& before, const Settings& want, const Settings& back,
                           const std::vector<Touched>& touched, bool left_out) {
    const auto touched_key = [&](const std::string& key) {
        return std::any_of(touched.begin(), touched.end(),
                           [&](const Touched& t) { return t.key == key; });
    };
    const auto touched_action = [&](const std::string& a) {
        return std::any_of(touched.begin(), touched.end(), [&](const Touched& t) {
            return std::find(t.actions.begin(), t.actions.end(), a) != t.actions.end();
        });
    };
    for (const SettingKey& key : setting_keys) {
        if (key.kind() == SettingKey::Kind::bindings) continue;
        const Settings& expected = touched_key(key.name) ? want : before;
        const bool same = std::visit([&](auto m) { return back.*m == expected.*m; }, key.member);
        if (!same) return std::string("\"") + key.name + "\" not as it should be";
    }
    std::vector<std::string> actions;
    for (const Settings* s : {&before, &want, &back}) {
        for (const auto& [a, _] : s->keys) actions.push_back(a);
        for (const auto& a : s->keys_refused) actions.push_back(a);
    }
    for (const std::string& a : actions) {
        const Settings& expected = touched_action(a) ? want : before;
        if (same_state(back, expected, a)) continue;
        // Left out to stay within the reader's rules (said so): a refused list, an action.
        const auto [list, refused] = action_state(back, a);
        if (left_out && !list && !refused) continue;
        return "the keys of \"" + a + "\" not as they should be";
    }
    return {};
}

// The keys of `doc` the game does not know, with their values, in order.
inline std::vector<std::pair<std::string, Json>> unknown_of(const Json& doc) {
    std::vector<std::pair<std::string, Json>> out;
    for (const auto& item : doc.items()) {
        const std::string& name = item.key();
        if (std::none_of(std::begin(setting_keys), std::end(setting_keys),
                         [&](const SettingKey& k) { return name == k.name; }))
            out.emplace_back(name, item.value());
    }
    return out;
}
}  // namespace settings_check_detail

inline SettingsCheck check_settings_bytes(std::string_view input) {
    using namespace settings_check_detail;
    SettingsCheck r;
    if (input.size() < 2) return r;
    const unsigned what = static_cast<unsigned char>(input[0]);
    const unsigned value = static_cast<unsigned char>(input[1]);
    const std::string text(input.substr(2));
    const int first_change = static_cast<int>((what & 0x7F) % count);
    const bool two_copies = (what & 0x80) != 0;
    const std::filesystem::path path = "/config/quarrytale/settings.json";
    MemoryFiles files;
    files.put(path, text);
    SettingsFile copy_a(path, files), copy_b(path, files);
    r.read = copy_a.refusal().empty();
    Settings a = copy_a.values(), b = copy_b.values();
    const Settings before = a;
    // What each copy asks, and what it means the file to hold: a list no screen makes is asked
    // and not meant.
    std::vector<Touched> touched{change(a, first_change, value)};
    const Settings meant_a = first_change == raw_list ? before : a;
    const bool saved_a = copy_a.save(a);
    bool saved_b = true;
    Settings meant_b = b;
    if (two_copies) {
        const int second_change = (first_change + 1) % count;
        touched.push_back(change(b, second_change, value / 3));
        if (second_change != raw_list) meant_b = b;
        saved_b = copy_b.save(b);
    }
    const std::string* written = files.get(path);
    if (!written) return r.broken = "the file is gone", r;
    if (!r.read) {
        if (*written != text) r.broken = "a file the reader refuses was written over";
        if (saved_a || (two_copies && saved_b))
            r.broken = "a write over a refused file said it worked";
        return r;
    }
    if (!saved_a || !saved_b)
        return r.broken = "a write failed: " + copy_a.last_failure() + copy_b.last_failure(), r;
    r.written = *written != text;
    r.written_bytes = written->size();
    if (written->size() > max_settings_bytes) return r.broken = "written past the read limit", r;
    if (const std::string why = settings_refusal(*written); !why.empty())
        return r.broken = "the file written is refused: " + why, r;
    // What the game asked, each change over the other's.
    const Settings want = two_copies ? merged_settings(meant_b, before, meant_a) : meant_a;
    const bool left_out = !copy_a.left_out().empty() || !copy_b.left_out().empty();
    if (std::string why = compare(before, want, settings_of_text(*written), touched, left_out);
        !why.empty())
        return r.broken = why, r;
    // Every key the game does not know, as it was and in its order, but those left out.
    const auto kept = unknown_of(Json::parse(*written));
    const auto had = unknown_of(Json::parse(text, nullptr, false));
    auto at = had.begin();
    for (const auto& entry : kept) {
        at = std::find(at, had.end(), entry);
        if (at == had.end()) return r.broken = "an unknown key changed or moved: " + entry.first, r;
    }
    if (kept.size() != had.size() && !left_out) return r.broken = "an unknown key lost, unsaid", r;
    return r;
}
