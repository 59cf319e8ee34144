// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "core/menu.h"
#include "shell/screen.h"

class Game;

// A screen that is a menu (core/menu.h), drawn over the screen it was opened from, dimmed: the
// menu works it, and the screen says what its items do in chosen(), in one place. Its settings'
// rows change the player's settings at once; Back, Esc, a gamepad's B and the menu's key go back
// to the screen it was opened from.
class MenuScreen : public Screen {
  public:
    MenuScreen(ScreenId id, Game& game, Menu menu);
    void opened() override { menu.reset(); }
    void event(const Event& e) override;
    void update(const HeldInput& held) override;
    void point_at(int x, int y) override { menu.point_at(x, y); }
    void draw(Canvas& screen) const override;
    bool is_menu() const override { return true; }

    Menu menu;

  protected:
    // What the item of `id` does when chosen.
    virtual void chosen(ItemId id) = 0;
    // A choice of the menu's own values was stepped.
    virtual void stepped(ItemId) {}
    // Back, Esc, B or the menu's key: the screen it was opened from again.
    virtual void went_back();
    void carry_out(const MenuDone& done);

    Game& game_;
};

// Esc in a world: the world paused under its last frame, dimmed, with Resume, Settings, Save and
// return to the worlds, and Save and quit (the game ends as after the window's close button).
class PauseScreen : public MenuScreen {
  public:
    explicit PauseScreen(Game& game);

  private:
    void chosen(ItemId id) override;
};

// Esc on the start screen, when no name is typed: Worlds, Settings and Quit.
class StartPanel : public MenuScreen {
  public:
    explicit StartPanel(Game& game);

  private:
    void chosen(ItemId id) override;
};

// The settings screen: a row for each setting with a label (base/settings.h), then Keys and
// Back. Every change is made to the settings at once; the fullscreen is the window's, so it is
// asked for, not set. A band beside the title tells what there is to tell of the settings file
// (the game's SettingsNotices: a write that failed, a file that could not be read, nowhere to
// keep them); with nothing to tell the screen has no band.
class SettingsScreen : public MenuScreen {
  public:
    explicit SettingsScreen(Game& game);
    // Opened anew, the settings file is read again for another copy's changes.
    void opened() override;
    // The band as the notices tell it now, then the menu's frame.
    void update(const HeldInput& held) override;

  private:
    void chosen(ItemId id) override;
};

// The keys screen, reached from the settings screen: a row for each action with its keys (by
// SDL's names) and its buttons, scrolled when they do not all fit, then "Reset to defaults" and
// "Back", and a line under the list. Choosing an action (a press on it, Return, A) waits for a key
// or a button: the next key press makes that key the action's only key, in place of its list (the
// player who binds Jump to J wants J to jump, not J beside the arrows), and the next button press
// the same with its buttons; Reset to defaults brings the game's default lists back, and leaves
// those of actions the game does not have. Esc, a gamepad's Start or a click cancels the wait; F11
// and Alt+Return are the window's own and are refused, and the screen goes on waiting, as it does
// for a key whose name the settings file could not keep (binding_refusal: past its bound, not
// valid UTF-8, with a control character); a key or a button another action has is bound too (it
// then does both), and the line says which other actions have it. The change is made to the
// settings' "keys" or "pad" at once, as the settings file keeps them (core/binding_lists): only
// the lists that differ from the defaults, in the order of the actions, a list the file held but
// could not read kept until that action is bound.
//
// Each row shows the keys and buttons in force, under SDL's names (Game::bindings_in_force): a
// list of the file that the game could not use shows what the game uses instead, marked with
// "* ", and the line under the list says what the mark means. Esc is always the menu's: its row
// shows Escape before the keys bound to it, and the line says so while that row is lit.
class KeysScreen : public MenuScreen {
  public:
    explicit KeysScreen(Game& game);
    void opened() override;
    void event(const Event& e) override;
    void update(const HeldInput& held) override;
    void point_at(int x, int y) override;

    // The action whose key or button is awaited, if any.
    std::optional<Action> waiting() const { return waiting_; }
    // The line under the list as it is now: the wait's prompt, a refusal, or what a change did;
    // else what the lit row or the marks mean.
    std::string line() const;

  private:
    void chosen(ItemId id) override;
    void key_pressed(const Event& e);
    void button_pressed(const Event& e);
    void cancel();

    std::optional<Action> waiting_;
    std::string note_;  // what the last key or choice did, shown until the next choice
};
