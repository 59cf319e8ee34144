// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/game.h"

#include <algorithm>

Game::Game(const GameImages& images, const Font& font, const Font& small_font, WorldStore& store,
           const RandomSource& random, Settings settings_)
    : settings(std::move(settings_)),
      world(images, screen_size, store, random),
      start(*this, store),
      world_screen(*this),
      crafting(*this, images.item_images),
      pause(*this),
      start_panel(*this),
      settings_screen(*this),
      keys_screen(*this),
      worlds_screen(*this, store),
      world_actions(*this, store),
      rename_screen(*this, store),
      new_world_screen(*this, store),
      question(*this),
      images_(images),
      font_(font),
      small_font_(small_font),
      store_(store),
      stack_{&start},
      keeper_(world.worker(), settings_notices) {}

bool Game::showing(ScreenId id) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](const Screen* s) { return s->id == id; });
}

void Game::open(Screen& screen) {
    stack_.push_back(&screen);
    screen.opened();
}

void Game::back() {
    if (stack_.size() > 1) stack_.pop_back();
}

void Game::frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen) {
    sounds.clear();
    for (const Event& e : events)
        if (e.type == Event::Type::quit) running = false;
    if (showing(ScreenId::start)) {
        start_frame(events, held, screen);
        return;
    }
    world.take_autosave_result(false);
    if (menu_open() || std::any_of(events.begin(), events.end(),
                                   [](const Event& e) { return e.presses(Action::menu); })) {
        paused_frame(events, held, screen);
        return;
    }
    if (top() == ScreenId::crafting)
        crafting.play(events, held, screen);
    else
        world_screen.play(events, held, screen);
    world.play_frame();
    world.autosave_frame(events, false, autosave_period(), !running);
}

void Game::start_frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen) {
    const bool menu_was_open = menu_open();
    start.begin_frame();
    for (const Event& e : events) {
        // A world entered: the rest of the events are not the start screen's.
        if (!showing(ScreenId::start)) break;
        stack_.back()->event(e);
    }
    const bool menu_shown = menu_was_open || (showing(ScreenId::start) && menu_open());
    menu_update(held);
    start.end_frame(events, held, screen, menu_shown);
    if (showing(ScreenId::start) && menu_open()) draw_menus(screen);
}

void Game::draw_menus(Canvas& screen) const {
    std::size_t first = stack_.size() - 1;
    while (first > 0 && stack_[first]->over_menu() && stack_[first - 1]->is_menu()) --first;
    for (std::size_t i = first; i < stack_.size(); ++i) stack_[i]->draw(screen);
}

void Game::paused_frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen) {
    for (const Event& e : events) {
        // A tile is mined only while the button is held, so a release ends the mining, as in
        // play.
        if (e.type == Event::Type::mouse_up || e.releases(Action::mine)) world_screen.end_mining();
        // Back on the start screen: the rest of the events are dropped with the world.
        if (showing(ScreenId::start)) break;
        if (!menu_open()) {
            if (e.presses(Action::menu)) open(pause);
            continue;
        }
        stack_.back()->event(e);
    }
    if (showing(ScreenId::start)) {
        // The world was left: the start screen is drawn at once, taking no hold.
        start_frame({}, held, screen);
        return;
    }
    menu_update(held);
    if (showing(ScreenId::crafting))
        crafting.draw(screen);
    else
        world_screen.draw(screen);
    if (menu_open()) draw_menus(screen);
    world.autosave_frame(events, true, autosave_period(), !running);
}

void Game::menu_update(const HeldInput& held) {
    if (menu_open()) stack_.back()->update(held);
    // Only a move lights what is under the pointer, so the keys' highlight stays where they put
    // it while the pointer rests, and a panel opens with its first item lit. A window that
    // changed under a still pointer (the fullscreen toggled) moved no pointer: the lit row stays.
    const WorldScreen::Cell at{held.mouse_x, held.mouse_y};
    const bool moved =
        pointer_ && !held.pointer_still && (pointer_->x != at.x || pointer_->y != at.y);
    pointer_ = menu_open() ? std::optional(at) : std::nullopt;
    if (moved && menu_open()) stack_.back()->point_at(at.x, at.y);
}

bool Game::enter_world(const std::string& name) {
    if (!start_game(name)) return false;
    world.name = name;
    return true;
}

bool Game::start_game(const std::string& name) {
    if (!world.load(name, autosave_period() > 0)) return false;
    world_screen.entered();
    crafting.menu.reset(world.kind);
    stack_ = {&world_screen};
    return true;
}

bool Game::return_to_worlds() {
    if (showing(ScreenId::start)) return true;
    if (!exit_save()) {
        // Nothing is lost: the world is played on, on the world screen, where the band tells
        // why until a save works.
        world.autosave_notice = "Could not save: " + cause_of(store_.last_error);
        stack_ = {&world_screen};
        return false;
    }
    store_.leave_world();
    world.name.reset();
    world_screen.end_mining();
    stack_ = {&start};
    start.show_worlds(store_.get_world_names());
    return true;
}

void Game::draw_marks(Canvas& screen, const HeldInput& held) const {
    if (settings.muted)
        if (const Image* mark = marks().find("muted"))
            screen.image(*mark, muted_mark_x, muted_mark_y);
    if (!held.pad_cursor) return;
    // The picture's centre on the point the cursor aims at.
    const Image& cursor = images_.pad_cursor_image;
    screen.image(cursor, held.cursor_x - cursor.width() / 2, held.cursor_y - cursor.height() / 2);
}

void Game::keep_settings_in(SettingsFile& file) {
    keeper_.keep_in(file, settings);
    if (!file.path()) start.menu.notice = settings_notices.settings_band();
}

void Game::settings_frame() {
    keeper_.frame(settings, settings_moving(), showing(ScreenId::settings));
    const auto band = settings_notices.take_world_band();
    if (!band) return;
    if (showing(ScreenId::start))
        start.menu.notice = *band;
    else
        world_screen.settings_failure.tell(*band);
}

void Game::settings_changed_on_screen() {
    const bool asked_before = settings_notices.asking();
    if (!keeper_.changed_on_screen() || asked_before) return;
    // The question takes the pointer: a slider dragged when it came is let go.
    settings_screen.menu.dragging = false;
    question.ask("Replace the settings file?", settings_notices.question(), "Replace it",
                 "Keep it as it is", [this](bool replace) { answer_replace(replace); });
}
