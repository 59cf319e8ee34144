// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/crafting_screen.h"

#include "input/menu_moves.h"
#include "shell/game.h"

CraftingScreen::CraftingScreen(Game& game, const NamedImages& item_images)
    : Screen(ScreenId::crafting), menu(item_images), game_(game) {}

void CraftingScreen::play(const std::vector<Event>& events, const HeldInput& held, Canvas& screen) {
    WorldSession& world = game_.world;
    bool open = true;
    for (const Event& e : events) {
        if (e.presses(Action::crafting)) {
            open = !open;
            menu.refused_since_open = false;
        }
        // A gamepad's choice makes the recipe under its cursor, as a click there does.
        const bool pad_choice = e.type == Event::Type::pad_down && menu_move(e) == MenuMove::choose;
        const Event as = pad_choice ? Event::mouse_down(e.x, e.y) : e;
        // The arrows and the d-pad turn a list longer than the panel, as the wheel does.
        if (open && menu_move(e) == MenuMove::up) menu.scroll(-1);
        if (open && menu_move(e) == MenuMove::down) menu.scroll(1);
        if (!open) {
            menu.refusal.take(as);
        } else if (auto crafted = menu.handle_event(as, world.hotbar.items)) {
            world.hotbar.items = std::move(*crafted);
            game_.sounds.push_back(Sound::craft);
            world.changed();
        }
        if (e.presses(Action::mute)) game_.settings.muted = !game_.settings.muted;
    }
    world.last_held = held;
    draw_crafting(screen, held);
    menu.refusal.frame_drawn();
    if (!open) game_.back();
}

void CraftingScreen::draw(Canvas& screen) const {
    draw_crafting(screen, game_.world.last_held);
}

void CraftingScreen::draw_crafting(Canvas& screen, const HeldInput& held) const {
    screen.fill(Game::sky);
    menu.draw(screen, Game::screen_size, game_.font());
    // The hints show once a craft was refused on this opening, or always with the hints shown,
    // which also say what each recipe makes.
    const bool hints = game_.settings.show_mining_progress;
    if (menu.refused_since_open || hints)
        menu.draw_hints(screen, game_.small_font(), game_.world.hotbar.items, hints);
    menu.draw_refusal(screen, Game::screen_size, game_.small_font());
    game_.draw_marks(screen, held);
}
