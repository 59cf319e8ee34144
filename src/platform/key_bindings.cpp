// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_bindings.h"

#include <algorithm>

#include "base/report.h"

namespace {
// The key codes of `names`; none, with why, when one cannot be bound.
std::optional<std::vector<SDL_Keycode>> codes_of(const std::vector<std::string>& names,
                                                 std::string& why) {
    std::vector<SDL_Keycode> codes;
    for (const std::string& name : names) {
        const SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
        if (code == SDLK_UNKNOWN) {
            why = "SDL knows no key \"" + name + "\"";
            return std::nullopt;
        }
        if (code == SDLK_F11) {
            why = "F11 is the window's own (fullscreen) and cannot be bound";
            return std::nullopt;
        }
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
    return codes;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "no key" : out;
}
}  // namespace

KeyBindings::KeyBindings() {
    for (const ActionRow& row : action_rows) {
        std::string why;
        auto codes = codes_of(default_keys(row.action), why);
        // The defaults are SDL's own names: every one is a key.
        keys_[static_cast<std::size_t>(row.action)] =
            codes ? std::move(*codes) : std::vector<SDL_Keycode>{};
    }
}

KeyBindings KeyBindings::from_settings(const Settings::Bindings& bound, const std::string& file) {
    KeyBindings out;
    for (const auto& [name, keys] : bound) {
        const std::string head = "settings " + file + ": \"keys\": \"" + name + "\"";
        const auto action = action_named(name);
        if (!action) {
            report(head + " is no action of the game; it is left as it is");
            continue;
        }
        std::string why;
        if (!out.set(*action, keys, why))
            report(head + ": " + why + "; using " + joined(out.key_names(*action)));
    }
    return out;
}

ActionSet KeyBindings::actions_of(SDL_Keycode key) const {
    ActionSet out;
    for (std::size_t i = 0; i < action_count; ++i)
        if (std::find(keys_[i].begin(), keys_[i].end(), key) != keys_[i].end())
            out.add(static_cast<Action>(i));
    return out;
}

std::vector<std::string> KeyBindings::key_names(Action action) const {
    std::vector<std::string> out;
    for (const SDL_Keycode code : keys_of(action)) out.emplace_back(SDL_GetKeyName(code));
    return out;
}

bool KeyBindings::set(Action action, const std::vector<std::string>& names, std::string& why) {
    if (names.empty() && !default_keys(action).empty()) {
        why = "no key";
        return false;
    }
    auto codes = codes_of(names, why);
    if (!codes) return false;
    keys_[static_cast<std::size_t>(action)] = std::move(*codes);
    return true;
}

bool KeyBindings::apply_change(const Settings::Bindings& before, const Settings::Bindings& after,
                               std::string& why) {
    const auto list_of = [](const Settings::Bindings& lists,
                            std::string_view name) -> const std::vector<std::string>* {
        for (const auto& [action, keys] : lists)
            if (action == name) return &keys;
        return nullptr;
    };
    KeyBindings changed = *this;
    for (const ActionRow& row : action_rows) {
        const auto* was = list_of(before, row.name);
        const auto* is = list_of(after, row.name);
        if (was == is || (was && is && *was == *is)) continue;
        if (!is) {
            changed.keys_[static_cast<std::size_t>(row.action)] = KeyBindings().keys_of(row.action);
        } else if (!changed.set(row.action, *is, why)) {
            why = "\"" + std::string(row.name) + "\": " + why;
            return false;
        }
    }
    *this = std::move(changed);
    return true;
}

Settings::Bindings KeyBindings::to_settings() const {
    const KeyBindings defaults;
    Settings::Bindings out;
    for (const ActionRow& row : action_rows)
        if (keys_of(row.action) != defaults.keys_of(row.action))
            out.emplace_back(std::string(row.name), key_names(row.action));
    return out;
}
