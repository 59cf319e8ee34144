// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/binding_lists.h"

#include <algorithm>

namespace {
bool same_name(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

const std::vector<std::string>* listed(const Settings::Bindings& lists, Action action) {
    for (const auto& [name, list] : lists)
        if (name == action_row(action).name) return &list;
    return nullptr;
}
}  // namespace

std::vector<std::string> keys_of(Action action, const Settings::Bindings& keys) {
    const auto* list = listed(keys, action);
    std::vector<std::string> out = list ? *list : default_keys(action);
    if (action == Action::menu && std::none_of(out.begin(), out.end(), [](const std::string& k) {
            return same_name(k, menu_key);
        }))
        out.insert(out.begin(), std::string(menu_key));
    return out;
}

std::vector<std::string> buttons_of(Action action, const Settings::Bindings& pad) {
    const auto* list = listed(pad, action);
    return list ? *list : default_buttons(action);
}

std::string keys_text(Action action, const Settings::Bindings& keys) {
    const auto list = keys_of(action, keys);
    return list.empty() ? "No key" : joined(list);
}

namespace {
std::string buttons_text_of(const std::vector<std::string>& names) {
    std::vector<std::string> words;
    for (const std::string& name : names) {
        const auto b = pad_button_named(name);
        words.emplace_back(b ? std::string(pad_button_row(*b).label) : name);
    }
    return words.empty() ? "No button" : joined(words);
}

bool refused_in_file(const std::vector<std::string>& refused, Action action) {
    return std::find(refused.begin(), refused.end(), action_row(action).name) != refused.end();
}

std::string marked(std::string text, bool unusable) {
    return unusable ? std::string(unusable_mark) + text : text;
}
}  // namespace

std::string buttons_text(Action action, const Settings::Bindings& pad) {
    return buttons_text_of(buttons_of(action, pad));
}

std::string shown_keys(Action action, const Settings& settings, const BindingsInForce* in_force) {
    const bool refused = refused_in_file(settings.keys_refused, action);
    if (!in_force) return marked(keys_text(action, settings.keys), refused);
    const BoundNames& bound = (*in_force)[static_cast<std::size_t>(action)];
    return marked(bound.keys.empty() ? "No key" : joined(bound.keys),
                  refused || bound.keys_unusable);
}

std::string shown_buttons(Action action, const Settings& settings,
                          const BindingsInForce* in_force) {
    const bool refused = refused_in_file(settings.pad_refused, action);
    if (!in_force) return marked(buttons_text(action, settings.pad), refused);
    const BoundNames& bound = (*in_force)[static_cast<std::size_t>(action)];
    return marked(buttons_text_of(bound.buttons), refused || bound.buttons_unusable);
}

bool any_unusable(const Settings& settings, const BindingsInForce* in_force) {
    for (const ActionRow& row : action_rows) {
        if (refused_in_file(settings.keys_refused, row.action) ||
            refused_in_file(settings.pad_refused, row.action))
            return true;
        if (in_force) {
            const BoundNames& bound = (*in_force)[static_cast<std::size_t>(row.action)];
            if (bound.keys_unusable || bound.buttons_unusable) return true;
        }
    }
    return false;
}

void bind_only(Settings::Bindings& lists, Action action, const std::string& name,
               const std::vector<std::string>& defaults) {
    const std::string_view action_name = action_row(action).name;
    const auto it = std::find_if(lists.begin(), lists.end(),
                                 [&](const auto& entry) { return entry.first == action_name; });
    std::vector<std::string> list{name};
    if (list == defaults) {
        if (it != lists.end()) lists.erase(it);
        return;
    }
    if (it != lists.end()) {
        it->second = std::move(list);
        return;
    }
    // Before the first list of a later action; lists of names the game has no action for stay
    // where they are.
    const auto later = std::find_if(lists.begin(), lists.end(), [&](const auto& entry) {
        const auto other = action_named(entry.first);
        return other && *other > action;
    });
    lists.insert(later, {std::string(action_name), std::move(list)});
}

void bind_key(Settings& settings, Action action, const std::string& name) {
    bind_only(settings.keys, action, name, default_keys(action));
    std::erase(settings.keys_refused, std::string(action_row(action).name));
}

void bind_button(Settings& settings, Action action, PadButton button) {
    bind_only(settings.pad, action, std::string(pad_button_row(button).name),
              default_buttons(action));
    std::erase(settings.pad_refused, std::string(action_row(action).name));
}

bool reset_game_bindings(Settings& settings) {
    const auto of_the_game = [](const std::string& name) { return action_named(name).has_value(); };
    const Settings before = settings;
    for (Settings::Bindings* lists : {&settings.keys, &settings.pad})
        std::erase_if(*lists, [&](const auto& entry) { return of_the_game(entry.first); });
    for (std::vector<std::string>* refused : {&settings.keys_refused, &settings.pad_refused})
        std::erase_if(*refused, of_the_game);
    return settings != before;
}

std::optional<std::string> binding_refusal(std::string_view name) {
    if (same_name(name, "F11") || same_name(name, "Alt+Return"))
        return std::string(name) + " is the window's own (fullscreen): press another key";
    if (!key_name_fits_file(name)) return "This key cannot be bound: press another key";
    return std::nullopt;
}

std::vector<Action> others_with(Action action, const std::string& name,
                                const Settings::Bindings& keys) {
    std::vector<Action> out;
    for (const ActionRow& row : action_rows) {
        if (row.action == action) continue;
        const auto list = keys_of(row.action, keys);
        if (std::any_of(list.begin(), list.end(),
                        [&](const std::string& k) { return same_name(k, name); }))
            out.push_back(row.action);
    }
    return out;
}

std::vector<Action> others_with_button(Action action, PadButton button,
                                       const Settings::Bindings& pad) {
    std::vector<Action> out;
    for (const ActionRow& row : action_rows) {
        if (row.action == action) continue;
        const auto list = buttons_of(row.action, pad);
        if (std::any_of(list.begin(), list.end(),
                        [&](const std::string& b) { return pad_button_named(b) == button; }))
            out.push_back(row.action);
    }
    return out;
}
