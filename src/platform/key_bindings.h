// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "base/settings.h"
#include "input/actions.h"

// The keys of every action, as SDL's key codes: the default keys of input/actions.h, with the
// lists the player bound in their place. A key may be on the lists of several actions: a press
// of it does them all. F11 is the window's own (the fullscreen toggle, as is Alt+Return) and is
// never bound.
class KeyBindings {
  public:
    // Every action with its default keys.
    KeyBindings();
    // The defaults with the player's lists (the settings file's "keys") in their place. A list
    // that cannot be used is told in one line naming `file`, and that action keeps its default
    // keys: a name SDL does not know, F11, or no key at all (for an action that has keys by
    // default). An action the game does not have is told and left alone.
    static KeyBindings from_settings(const Settings::Bindings& bound, const std::string& file);

    // The actions of a press of `key`.
    ActionSet actions_of(SDL_Keycode key) const;
    // The keys of `action`, in the order they were bound.
    const std::vector<SDL_Keycode>& keys_of(Action action) const {
        return keys_[static_cast<std::size_t>(action)];
    }
    // The keys of `action` by SDL's names ("Up", "W", "Space").
    std::vector<std::string> key_names(Action action) const;
    // Binds `action` to the keys of `names` (SDL's names, in any case); false, with why in
    // `why` and nothing changed, when one is not a key SDL knows or is F11, or there is none
    // while the action has default keys.
    bool set(Action action, const std::vector<std::string>& names, std::string& why);
    // The lists of `after` where they differ from those of `before` (the settings file's "keys"
    // before and after a change on the keys screen): an action no longer listed gets its default
    // keys back, one listed anew or changed gets its new list. False, with why in `why` and
    // nothing changed, when a changed list cannot be used (as for set); lists that did not
    // change are left as they are, even one the file held that could not be used.
    bool apply_change(const Settings::Bindings& before, const Settings::Bindings& after,
                      std::string& why);
    // Every action back to its default keys.
    void reset() { *this = KeyBindings(); }
    // The lists that differ from the defaults, by SDL's names, in the order of the actions: what
    // the settings file keeps.
    Settings::Bindings to_settings() const;

    bool operator==(const KeyBindings&) const = default;

  private:
    std::array<std::vector<SDL_Keycode>, action_count> keys_;
};
