// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "base/settings.h"
#include "input/actions.h"
#include "input/bindings_in_force.h"
#include "input/pad_buttons.h"

// The keys and the gamepad's buttons of every action: the keys as SDL's key codes, the buttons as
// the game's, the defaults of input/actions.h with the lists the player bound in their place. A
// key or a button may be on the lists of several actions: a press of it does them all. F11 is
// the window's own (the fullscreen toggle, as is Alt+Return) and is never bound. Escape is always
// the menu's, first among its keys: a list of the menu's keys is added to it, never in its place.
class KeyBindings {
  public:
    // Every action with its default keys and buttons.
    KeyBindings();
    // The defaults with the player's lists (the settings file's "keys" and "pad") in their place.
    // A list that cannot be used is told in one line naming `file`, and that action keeps its
    // defaults: a name SDL does not know (of a key, or of a button), F11, or no key or button at
    // all (for an action that has some by default). An action the game does not have is told and
    // left alone.
    static KeyBindings from_settings(const Settings::Bindings& keys, const std::string& file,
                                     const Settings::Bindings& pad = {});

    // The actions of a press of `key`, or of `button`.
    ActionSet actions_of(SDL_Keycode key) const;
    ActionSet actions_of(PadButton button) const;
    // The keys of `action`, in the order they were bound.
    const std::vector<SDL_Keycode>& keys_of(Action action) const {
        return keys_[static_cast<std::size_t>(action)];
    }
    const std::vector<PadButton>& buttons_of(Action action) const {
        return buttons_[static_cast<std::size_t>(action)];
    }
    // The keys of `action` by SDL's names ("Up", "W", "Space"), and its buttons ("a", "x").
    std::vector<std::string> key_names(Action action) const;
    std::vector<std::string> button_names(Action action) const;
    // Binds `action` to the keys of `names` (SDL's names, in any case); false, with why in
    // `why` and nothing changed, when one is not a key SDL knows or is F11, or there is none
    // while the action has default keys. set_buttons the same with buttons.
    bool set(Action action, const std::vector<std::string>& names, std::string& why);
    bool set_buttons(Action action, const std::vector<std::string>& names, std::string& why);
    // The lists of `after` where they differ from those of `before` (the settings file's "keys"
    // before and after a change on the keys screen): an action no longer listed gets its default
    // keys back, one listed anew or changed gets its new list. False, with why in `why` and
    // nothing changed, when a changed list cannot be used (as for set); lists that did not
    // change are left as they are, even one the file held that could not be used.
    bool apply_change(const Settings::Bindings& before, const Settings::Bindings& after,
                      std::string& why) {
        return apply_lists(before, after, false, why);
    }
    // The same for the lists of "pad".
    bool apply_pad_change(const Settings::Bindings& before, const Settings::Bindings& after,
                          std::string& why) {
        return apply_lists(before, after, true, why);
    }
    // Every action back to its default keys and buttons.
    void reset() { *this = KeyBindings(); }
    // The key lists that differ from the defaults, by SDL's names, in the order of the actions:
    // what the settings file keeps.
    Settings::Bindings to_settings() const;
    // Every action's keys and buttons by SDL's names, each marked when the settings' list of
    // them could not be used (from_settings kept the defaults in its place), as the keys screen
    // shows them.
    BindingsInForce in_force() const;

    bool operator==(const KeyBindings& other) const {
        return keys_ == other.keys_ && buttons_ == other.buttons_;
    }

  private:
    // apply_change for the keys' lists, or (`buttons`) apply_pad_change for the buttons'.
    bool apply_lists(const Settings::Bindings& before, const Settings::Bindings& after,
                     bool buttons, std::string& why);

    std::array<std::vector<SDL_Keycode>, action_count> keys_;
    std::array<std::vector<PadButton>, action_count> buttons_;
    // The actions whose list of keys, or of buttons, could not be used; cleared when the action
    // is bound anew.
    std::array<bool, action_count> keys_unusable_{}, buttons_unusable_{};
};

// The bindings an SdlInput uses, kept the same as the player's settings: the lists the settings
// hold are applied when they change (the keys screen's changes), only those that changed. A
// list SDL would not take is told on stderr and taken back out of the settings, so the keys stay
// as they were and the file never keeps it.
class FollowedBindings {
  public:
    FollowedBindings(const Settings& settings, const std::string& file);
    // Whether the bindings changed (the input must take them anew).
    bool follow(Settings& settings);
    const KeyBindings& bindings() const { return bindings_; }

  private:
    KeyBindings bindings_;
    Settings::Bindings keys_, pad_;  // the lists the bindings were last made from
};
