// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/menu_screens.h"

#include <algorithm>
#include <vector>

#include "core/binding_lists.h"
#include "shell/game.h"

namespace {
std::string labels_of(const std::vector<Action>& actions) {
    std::string out;
    for (const Action a : actions)
        out += (out.empty() ? "" : ", ") + std::string(action_row(a).label);
    return out;
}

Menu pause_menu() {
    Menu m;
    m.add_action(MenuId::resume, "Resume")
        .add_submenu(MenuId::settings, "Settings")
        .add_action(MenuId::return_to_worlds, "Save and return to the worlds")
        .add_action(MenuId::save_and_quit, "Save and quit");
    return m;
}

Menu start_menu() {
    Menu m;
    m.add_submenu(MenuId::worlds, "Worlds")
        .add_submenu(MenuId::settings, "Settings")
        .add_action(MenuId::quit, "Quit");
    return m;
}

// The settings screen's band, beside its title and above its first row: two lines of the small
// font, drawn only while there is something to tell of the settings file.
constexpr Rect settings_band{170, 8, 530, 2 * Menu::head_line_h + 8};

Menu settings_menu() {
    Menu m(page_panel, "Settings");
    m.add_settings().add_submenu(MenuId::keys, "Keys").add_back();
    m.with_head_band(settings_band, true);
    return m;
}

Menu keys_menu() {
    Menu m(list_panel, "Keys");
    for (const ActionRow& row : action_rows) m.add_capture(row.action);
    m.add_action(MenuId::reset_keys, "Reset to defaults").at_foot().add_back().at_foot();
    m.with_band();
    return m;
}
}  // namespace

MenuScreen::MenuScreen(ScreenId id, Game& game, Menu menu)
    : Screen(id), menu(std::move(menu)), game_(game) {}

void MenuScreen::event(const Event& e) {
    carry_out(menu.take(e, game_.settings));
}

void MenuScreen::update(const HeldInput& held) {
    carry_out(menu.update(held, game_.settings));
}

void MenuScreen::draw(Canvas& screen) const {
    menu.draw(screen, game_.font(), game_.small_font(), game_.settings);
}

void MenuScreen::carry_out(const MenuDone& done) {
    if (done.asked && done.asked->change == SettingKey::Change::asked_of_window)
        game_.toggle_fullscreen();
    // The fullscreen asked of the window is a change made here too.
    if (done.changed || done.asked) game_.settings_changed_on_screen();
    if (done.cue) game_.sounds.push_back(Sound::menu_choice);
    if (done.back) {
        went_back();
        return;
    }
    if (done.stepped) stepped(*done.stepped);
    if (done.chosen) chosen(*done.chosen);
}

void MenuScreen::went_back() {
    game_.back();
}

PauseScreen::PauseScreen(Game& game) : MenuScreen(ScreenId::pause, game, pause_menu()) {}

void PauseScreen::chosen(ItemId id) {
    switch (id.id) {
        case MenuId::resume:
            game_.back();
            break;
        case MenuId::settings:
            game_.open(game_.settings_screen);
            break;
        case MenuId::return_to_worlds:
            game_.back();
            game_.return_to_worlds();
            break;
        case MenuId::save_and_quit:
            game_.back();
            game_.quit_from_menu = true;
            game_.running = false;
            break;
        default:
            break;
    }
}

StartPanel::StartPanel(Game& game) : MenuScreen(ScreenId::start_panel, game, start_menu()) {}

void StartPanel::chosen(ItemId id) {
    if (id.id == MenuId::worlds) game_.open(game_.worlds_screen);
    if (id.id == MenuId::settings) game_.open(game_.settings_screen);
    if (id.id == MenuId::quit) {
        game_.back();
        game_.running = false;
    }
}

SettingsScreen::SettingsScreen(Game& game)
    : MenuScreen(ScreenId::settings, game, settings_menu()) {}

void SettingsScreen::opened() {
    MenuScreen::opened();
    game_.settings_opened();
    menu.notice = game_.settings_notices.settings_band();
}

void SettingsScreen::update(const HeldInput& held) {
    menu.notice = game_.settings_notices.settings_band();
    MenuScreen::update(held);
}

void SettingsScreen::chosen(ItemId id) {
    if (id.id == MenuId::keys) game_.open(game_.keys_screen);
}

KeysScreen::KeysScreen(Game& game) : MenuScreen(ScreenId::keys, game, keys_menu()) {}

void KeysScreen::opened() {
    MenuScreen::opened();
    waiting_.reset();
    note_.clear();
}

void KeysScreen::update(const HeldInput& held) {
    MenuScreen::update(held);
    menu.in_force = game_.bindings_in_force ? &*game_.bindings_in_force : nullptr;
    menu.notice = line();
}

void KeysScreen::point_at(int x, int y) {
    if (!waiting_) menu.point_at(x, y);
}

void KeysScreen::event(const Event& e) {
    if (!waiting_) {
        MenuScreen::event(e);
    } else if (e.type == Event::Type::key_down) {
        key_pressed(e);
    } else if (e.type == Event::Type::pad_down) {
        button_pressed(e);
    } else if (e.type == Event::Type::mouse_down && e.button == 1) {
        // A press anywhere while a key is awaited calls the wait off.
        cancel();
    }
    menu.notice = line();
}

void KeysScreen::chosen(ItemId id) {
    note_.clear();
    if (id.id == MenuId::reset_keys) {
        if (reset_game_bindings(game_.settings)) game_.settings_changed_on_screen();
        note_ = "Every action has its default keys and buttons";
    } else if (id.id == MenuId::bind) {
        waiting_ = static_cast<Action>(id.of);
    }
}

void KeysScreen::cancel() {
    waiting_.reset();
    note_.clear();
}

void KeysScreen::key_pressed(const Event& e) {
    if (cancels_wait(e)) return cancel();
    // Text an input method gave, with no key of its own, binds nothing.
    if (e.key_name.empty()) return;
    if (auto refused = binding_refusal(e.key_name)) {
        note_ = std::move(*refused);
        return;
    }
    const Action action = *waiting_;
    const Settings before = game_.settings;
    bind_key(game_.settings, action, e.key_name);
    if (game_.settings != before) game_.settings_changed_on_screen();
    waiting_.reset();
    note_.clear();
    if (const auto others = others_with(action, e.key_name, game_.settings.keys); !others.empty())
        note_ = "Also used by " + labels_of(others);
}

void KeysScreen::button_pressed(const Event& e) {
    if (cancels_wait(e)) return cancel();
    const Action action = *waiting_;
    const Settings before = game_.settings;
    bind_button(game_.settings, action, e.pad);
    if (game_.settings != before) game_.settings_changed_on_screen();
    waiting_.reset();
    note_.clear();
    if (const auto others = others_with_button(action, e.pad, game_.settings.pad); !others.empty())
        note_ = "Also used by " + labels_of(others);
}

std::string KeysScreen::line() const {
    if (waiting_ && note_.empty())
        return "Press a key or a button for " + std::string(action_row(*waiting_).label) +
               " (Esc or Start cancels)";
    if (!note_.empty() || waiting_) return note_;
    if (menu.lit_item().id == bind_item(Action::menu))
        return "Esc always opens and closes the menu; keys bound here work beside it";
    const BindingsInForce* in_force = game_.bindings_in_force ? &*game_.bindings_in_force : nullptr;
    if (any_unusable(game_.settings, in_force))
        return "* The settings file's list could not be used: these are used instead";
    return {};
}
