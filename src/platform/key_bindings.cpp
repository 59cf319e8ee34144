// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_bindings.h"

#include <algorithm>
#include <optional>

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

// The buttons of `names`; none, with why, when one is no button's.
std::optional<std::vector<PadButton>> buttons_named(const std::vector<std::string>& names,
                                                    std::string& why) {
    std::vector<PadButton> buttons;
    for (const std::string& name : names) {
        const auto b = pad_button_named(name);
        if (!b) {
            why = "SDL knows no gamepad button \"" + name + "\"";
            return std::nullopt;
        }
        if (std::find(buttons.begin(), buttons.end(), *b) == buttons.end()) buttons.push_back(*b);
    }
    return buttons;
}

std::string joined(const std::vector<std::string>& names, const char* none) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? none : out;
}

const std::vector<std::string>* list_of(const Settings::Bindings& lists, std::string_view name) {
    for (const auto& [action, names] : lists)
        if (action == name) return &names;
    return nullptr;
}
}  // namespace

KeyBindings::KeyBindings() {
    for (const ActionRow& row : action_rows) {
        std::string why;
        auto codes = codes_of(default_keys(row.action), why);
        // The defaults are SDL's own names: every one is a key, and a button.
        keys_[static_cast<std::size_t>(row.action)] =
            codes ? std::move(*codes) : std::vector<SDL_Keycode>{};
        auto buttons = buttons_named(default_buttons(row.action), why);
        buttons_[static_cast<std::size_t>(row.action)] =
            buttons ? std::move(*buttons) : std::vector<PadButton>{};
    }
}

KeyBindings KeyBindings::from_settings(const Settings::Bindings& keys, const std::string& file,
                                       const Settings::Bindings& pad) {
    KeyBindings out;
    for (const bool of_pad : {false, true}) {
        for (const auto& [name, names] : of_pad ? pad : keys) {
            const std::string head =
                "settings " + file + ": \"" + (of_pad ? "pad" : "keys") + "\": \"" + name + "\"";
            const auto action = action_named(name);
            if (!action) {
                report(head + " is no action of the game; it is left as it is");
                continue;
            }
            std::string why;
            const auto i = static_cast<std::size_t>(*action);
            if (of_pad && !out.set_buttons(*action, names, why)) {
                report(head + ": " + why + "; using " +
                       joined(out.button_names(*action), "no button"));
                out.buttons_unusable_[i] = true;
            }
            if (!of_pad && !out.set(*action, names, why)) {
                report(head + ": " + why + "; using " + joined(out.key_names(*action), "no key"));
                out.keys_unusable_[i] = true;
            }
        }
    }
    return out;
}

namespace {
// The actions whose list holds `what`.
template <typename T>
ActionSet actions_listing(const std::array<std::vector<T>, action_count>& lists, T what) {
    ActionSet out;
    for (std::size_t i = 0; i < action_count; ++i)
        if (std::find(lists[i].begin(), lists[i].end(), what) != lists[i].end())
            out.add(static_cast<Action>(i));
    return out;
}
}  // namespace

ActionSet KeyBindings::actions_of(SDL_Keycode key) const {
    return actions_listing(keys_, key);
}

ActionSet KeyBindings::actions_of(PadButton button) const {
    return actions_listing(buttons_, button);
}

std::vector<std::string> KeyBindings::key_names(Action action) const {
    std::vector<std::string> out;
    for (const SDL_Keycode code : keys_of(action)) out.emplace_back(SDL_GetKeyName(code));
    return out;
}

std::vector<std::string> KeyBindings::button_names(Action action) const {
    std::vector<std::string> out;
    for (const PadButton b : buttons_of(action)) out.emplace_back(pad_button_row(b).name);
    return out;
}

bool KeyBindings::set(Action action, const std::vector<std::string>& names, std::string& why) {
    if (names.empty() && !default_keys(action).empty()) {
        why = "no key";
        return false;
    }
    auto codes = codes_of(names, why);
    if (!codes) return false;
    // Escape stays the menu's, whatever else is bound to it.
    if (action == Action::menu &&
        std::find(codes->begin(), codes->end(), SDLK_ESCAPE) == codes->end())
        codes->insert(codes->begin(), SDLK_ESCAPE);
    keys_[static_cast<std::size_t>(action)] = std::move(*codes);
    keys_unusable_[static_cast<std::size_t>(action)] = false;
    return true;
}

bool KeyBindings::set_buttons(Action action, const std::vector<std::string>& names,
                              std::string& why) {
    if (names.empty() && !default_buttons(action).empty()) {
        why = "no button";
        return false;
    }
    auto buttons = buttons_named(names, why);
    if (!buttons) return false;
    buttons_[static_cast<std::size_t>(action)] = std::move(*buttons);
    buttons_unusable_[static_cast<std::size_t>(action)] = false;
    return true;
}

bool KeyBindings::apply_lists(const Settings::Bindings& before, const Settings::Bindings& after,
                              bool buttons, std::string& why) {
    KeyBindings changed = *this;
    for (const ActionRow& row : action_rows) {
        const auto* was = list_of(before, row.name);
        const auto* is = list_of(after, row.name);
        if (was == is || (was && is && *was == *is)) continue;
        const auto at = static_cast<std::size_t>(row.action);
        if (!is) {
            if (buttons)
                changed.buttons_[at] = KeyBindings().buttons_of(row.action);
            else
                changed.keys_[at] = KeyBindings().keys_of(row.action);
            (buttons ? changed.buttons_unusable_ : changed.keys_unusable_)[at] = false;
        } else if (!(buttons ? changed.set_buttons(row.action, *is, why)
                             : changed.set(row.action, *is, why))) {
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

BindingsInForce KeyBindings::in_force() const {
    BindingsInForce out;
    for (const ActionRow& row : action_rows) {
        const auto i = static_cast<std::size_t>(row.action);
        out[i] = {key_names(row.action), button_names(row.action), keys_unusable_[i],
                  buttons_unusable_[i]};
    }
    return out;
}

FollowedBindings::FollowedBindings(const Settings& settings, const std::string& file)
    : bindings_(KeyBindings::from_settings(settings.keys, file, settings.pad)),
      keys_(settings.keys),
      pad_(settings.pad) {}

bool FollowedBindings::follow(Settings& settings) {
    if (settings.keys == keys_ && settings.pad == pad_) return false;
    std::string why;
    if (bindings_.apply_change(keys_, settings.keys, why)) {
        keys_ = settings.keys;
    } else {
        report("cannot bind " + why + "; the keys stay as they were");
        settings.keys = keys_;
    }
    if (bindings_.apply_pad_change(pad_, settings.pad, why)) {
        pad_ = settings.pad;
    } else {
        report("cannot bind " + why + "; the buttons stay as they were");
        settings.pad = pad_;
    }
    return true;
}
