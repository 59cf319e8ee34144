// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/key_lists.h"

#include <algorithm>

namespace {
bool same_name(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}
}  // namespace

void bind_key_list(Settings::Bindings& keys, Action action, const std::string& name) {
    const std::string_view action_name = action_row(action).name;
    const auto it = std::find_if(keys.begin(), keys.end(),
                                 [&](const auto& entry) { return entry.first == action_name; });
    std::vector<std::string> list{name};
    if (list == default_keys(action)) {
        if (it != keys.end()) keys.erase(it);
        return;
    }
    if (it != keys.end()) {
        it->second = std::move(list);
        return;
    }
    const auto later = std::find_if(keys.begin(), keys.end(), [&](const auto& entry) {
        const auto other = action_named(entry.first);
        return other && *other > action;
    });
    keys.insert(later, {std::string(action_name), std::move(list)});
}

void bind_key(Settings& settings, Action action, const std::string& name) {
    bind_key_list(settings.keys, action, name);
    std::erase(settings.keys_refused, std::string(action_row(action).name));
}

bool reset_game_keys(Settings& settings) {
    const auto of_the_game = [](const std::string& name) { return action_named(name).has_value(); };
    const std::size_t before = settings.keys.size() + settings.keys_refused.size();
    std::erase_if(settings.keys, [&](const auto& entry) { return of_the_game(entry.first); });
    std::erase_if(settings.keys_refused, of_the_game);
    return settings.keys.size() + settings.keys_refused.size() != before;
}

std::optional<std::string> binding_refusal(std::string_view name) {
    if (same_name(name, "F11") || same_name(name, "Alt+Return"))
        return std::string(name) + " is the window's own (fullscreen): press another key";
    if (!key_name_fits_file(name)) return "This key cannot be bound: press another key";
    return std::nullopt;
}
