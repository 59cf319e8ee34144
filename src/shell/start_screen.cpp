// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/start_screen.h"

#include "base/report.h"
#include "core/text.h"
#include "input/menu_moves.h"
#include "shell/game.h"

StartScreen::StartScreen(Game& game, WorldStore& store)
    : Screen(ScreenId::start), menu(store.get_world_names(), store), game_(game), store_(store) {}

void StartScreen::event(const Event& e) {
    // Esc opens the panel when no name is typed; so does a gamepad's menu button.
    const bool opens = (e.type == Event::Type::key_down && e.key == Key::escape) ||
                       (e.type == Event::Type::pad_down && e.presses(Action::menu));
    if (opens && !menu.makeing_world) {
        game_.open(game_.start_panel);
        return;
    }
    if (menu.handle_event(e) && game_.enter_world(menu.world_make_name))
        game_.sounds.push_back(Sound::menu_choice);
    if (!game_.showing(ScreenId::start) || menu.makeing_world) return;
    if (e.type != Event::Type::pad_down) return;
    switch (menu_move(e)) {
        case MenuMove::up:
            highlight.move(-1, menu, Game::screen_size);
            break;
        case MenuMove::down:
            highlight.move(1, menu, Game::screen_size);
            break;
        case MenuMove::choose:
            pad_choice();
            break;
        default:
            break;
    }
}

void StartScreen::begin_frame() {
    was_making_ = menu.makeing_world;
}

void StartScreen::end_frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen,
                            bool menu_shown) {
    if (menu.makeing_world && !was_making_) game_.sounds.push_back(Sound::menu_choice);
    // The list takes no hold while a menu shows over it, nor the hold that chose in it.
    if (menu_shown) hold_until_release_ = true;
    if (!held.mouse_left) hold_until_release_ = false;
    // A click let go before the frame began (a tap) chooses the line it was pressed on, as a
    // button held there does; not a click a menu had.
    HeldInput pointer = held;
    if (!held.mouse_left && !menu_shown)
        for (const Event& e : events)
            if (e.type == Event::Type::mouse_down && e.button == 1) {
                pointer.mouse_left = true;
                pointer.mouse_x = e.x;
                pointer.mouse_y = e.y;
                break;
            }
    if (hold_until_release_) pointer.mouse_left = false;
    screen.fill(Game::sky);
    const auto chosen = menu.update(screen, Game::screen_size, game_.font(), pointer);
    highlight.draw(screen, menu, Game::screen_size);
    menu.draw_notice(screen, Game::screen_size, game_.small_font());
    menu.refusal.frame_drawn();
    if (!pointer.mouse_left) failed_choice_.reset();
    // A world entered by this frame's events is the one played: a line held over is not entered
    // after it.
    if (chosen && chosen != failed_choice_ && game_.showing(ScreenId::start) &&
        !choose_world(*chosen))
        failed_choice_ = chosen;
}

void StartScreen::show_worlds(std::vector<std::string> names) {
    failed_choice_.reset();
    hold_until_release_ = true;
    menu.show_worlds(std::move(names));
}

bool StartScreen::choose_world(const std::string& name) {
    // A new choice replaces the notice of the last one; the reason it failed is shown from the
    // next frame on.
    menu.notice.clear();
    if (game_.enter_world(name)) {
        game_.sounds.push_back(Sound::menu_choice);
        return true;
    }
    // Paths are told from the store's folder, the one the game runs in.
    const auto folder = store_.grid_path(name).parent_path().parent_path() / "";
    menu.tell_failure(name, store_.last_error, folder.string());
    return false;
}

void StartScreen::pad_choice() {
    // The first press shows the highlight; it chooses from then on.
    if (!highlight.shown) {
        highlight.move(0, menu, Game::screen_size);
        return;
    }
    if (const auto world = highlight.world(menu)) {
        choose_world(*world);
        return;
    }
    // No name can be typed with a gamepad alone: the first free "world-N" is made.
    menu.notice.clear();
    const auto name = free_world_name(menu);
    if (!name) {
        menu.notice = "no free name \"world-N\": type a name on the keyboard";
        return;
    }
    if (!store_.make_world(*name)) {
        // As a typed name's refusal tells it: the cause the system gave, the line's last part.
        const std::string& line = store_.last_error;
        const std::size_t cause = line.rfind(": ");
        menu.notice = mask_controls("Cannot make \"" + *name + "\": " +
                                    (cause == std::string::npos ? line : line.substr(cause + 2)));
        return;
    }
    if (game_.enter_world(*name)) {
        game_.sounds.push_back(Sound::menu_choice);
    } else {
        const auto folder = store_.grid_path(*name).parent_path().parent_path() / "";
        menu.tell_failure(*name, store_.last_error, folder.string());
    }
}
