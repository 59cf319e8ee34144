// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/game.h"

#include <algorithm>
#include <exception>

#include "base/report.h"
#include "core/item_settings.h"
#include "core/refusals.h"
#include "core/text.h"

namespace {
bool is_escape(const Event& e) {
    return e.type == Event::Type::key_down && e.key == Key::escape;
}

// The menu's key in a world (Esc unless the player bound others), or a gamepad's Start.
bool is_menu_key(const Event& e) {
    return (e.type == Event::Type::key_down && e.actions.has(Action::menu)) ||
           e.is_pad_press(PadButton::start);
}

// The cause the system gave, the last part of the line the store reported ("No space left on
// device"), as mask_controls shows it.
std::string cause_of(const std::string& line) {
    const std::size_t cause = line.rfind(": ");
    return mask_controls(cause == std::string::npos ? line : line.substr(cause + 2));
}
}  // namespace

Game::Game(const GameImages& images, const Font& font, const Font& small_font, WorldStore& store,
           const RandomSource& random)
    : player(128, 128, 48, 96, images.player_images),
      tilemap(generate(random), tile_size, SolidTiles(solid_tiles), images.tile_images),
      hotbar({}, screen_size, images.item_images),
      craft_menu(images.item_images),
      start_menu(store.get_world_names(), store),
      marks_(images.mark_images),
      font_(font),
      small_font_(small_font),
      pad_cursor_(images.pad_cursor_image),
      store_(store),
      fall_top_y_(player.rect.y) {}

void Game::frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen) {
    sounds.clear();
    if (start_menu.in_start_menu) {
        start_screen_frame(events, held, screen);
        return;
    }
    take_autosave_result(false);
    if (menu.is_open() || std::any_of(events.begin(), events.end(), is_menu_key)) {
        paused_frame(events, held, screen);
        return;
    }
    if (craft_menu.is_open)
        craft_screen_frame(events, held, screen);
    else
        world_screen_frame(events, held, screen);
    autosave_frame(events);
}

void Game::autosave_frame(const std::vector<Event>& events, bool paused) {
    if (autosave_period <= 0 || !in_world_name) return;
    // A paused frame is no frame of play; a loss of the focus still saves what changed.
    if (!paused && ++play_frames_ >= autosave_period) {
        play_frames_ = 0;
        save_wanted_ = true;
    }
    for (const Event& e : events)
        if (e.type == Event::Type::focus_lost) save_wanted_ = true;
    // A quit in this frame is followed by the exit save at once; a save already running is
    // followed by this one when it is done.
    if (!save_wanted_ || !running || autosave_.running()) return;
    save_wanted_ = false;
    if (!unsaved_changes()) return;
    autosaving_changes_ = changes_;
    autosave_.start(store_, *in_world_name, tilemap.map, hotbar.items, info_to_save());
}

void Game::take_autosave_result(bool wait) {
    const auto saved = wait ? autosave_.wait() : autosave_.finished();
    if (!saved) return;
    if (*saved) {
        saved_changes_ = autosaving_changes_;
        autosave_notice.clear();
        return;
    }
    // The store has put the whole line on stderr (which file, which step); the band tells the
    // cause the system gave, its last part ("No space left on device").
    autosave_notice = "Autosave failed: " + cause_of(store_.last_error);
}

void Game::finish_autosave() {
    take_autosave_result(true);
}

void Game::draw_autosave_notice(Canvas& screen) const {
    if (autosave_notice.empty()) return;
    autosave_band_.draw(screen, autosave_notice_rect, {120, 30, 30}, {255, 255, 255}, small_font_,
                        autosave_notice);
}

void Game::start_screen_frame(const std::vector<Event>& events, const HeldInput& held,
                              Canvas& screen) {
    screen.fill(sky);
    const bool was_making = start_menu.makeing_world;
    const bool menu_was_open = menu.is_open();
    for (const Event& e : events) {
        // While the menu shows, it has every event; Esc opens it when no name is typed.
        const bool opens = is_escape(e) || e.is_pad_press(PadButton::start);
        if (menu.is_open() || (opens && !start_menu.makeing_world)) {
            if (e.type == Event::Type::quit) running = false;
            if (menu.is_open())
                menu_event(e);
            else
                menu.act(GameMenu::Action::open_start);
            continue;
        }
        if (start_menu.handle_event(e) && enter_world(start_menu.world_make_name))
            sounds.push_back(Sound::menu_choice);
        if (e.type == Event::Type::quit) running = false;
        if (!start_menu.in_start_menu || start_menu.makeing_world) continue;
        if (e.is_pad_press(PadButton::dpad_up)) start_highlight.move(-1, start_menu, screen_size);
        if (e.is_pad_press(PadButton::dpad_down)) start_highlight.move(1, start_menu, screen_size);
        if (e.is_pad_press(PadButton::a)) start_screen_pad_choice();
    }
    if (start_menu.makeing_world && !was_making) sounds.push_back(Sound::menu_choice);
    // The list takes no hold while the menu shows over it, nor the hold that chose in it.
    const bool menu_shown = menu_was_open || menu.is_open();
    if (menu_shown) hold_until_release_ = true;
    if (!held.mouse_left) hold_until_release_ = false;
    // A click let go before the frame began (a tap) chooses the line it was pressed on, as a
    // button held there does; not a click the menu had.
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
    if (menu.in_settings()) take_asked(settings_screen.update(held, settings));
    follow_pointer(held);
    const auto chosen = start_menu.update(screen, screen_size, font_, pointer);
    start_highlight.draw(screen, start_menu, screen_size);
    start_menu.draw_notice(screen, screen_size, small_font_);
    start_menu.refusal.frame_drawn();
    draw_menu(screen);
    if (!pointer.mouse_left) failed_choice_.reset();
    // A world entered by this frame's events is the one played: a line held over is not entered
    // after it.
    if (chosen && chosen != failed_choice_ && start_menu.in_start_menu && !choose_world(*chosen))
        failed_choice_ = chosen;
}

bool Game::choose_world(const std::string& name) {
    // A new choice replaces the notice of the last one; the reason it failed is shown from the
    // next frame on.
    start_menu.notice.clear();
    if (enter_world(name)) {
        sounds.push_back(Sound::menu_choice);
        return true;
    }
    // Paths are told from the store's folder, the one the game runs in.
    const auto folder = store_.grid_path(name).parent_path().parent_path() / "";
    start_menu.tell_failure(name, store_.last_error, folder.string());
    return false;
}

void Game::start_screen_pad_choice() {
    // The first press shows the highlight; it chooses from then on.
    if (!start_highlight.shown) {
        start_highlight.move(0, start_menu, screen_size);
        return;
    }
    if (const auto world = start_highlight.world(start_menu)) {
        choose_world(*world);
        return;
    }
    // No name can be typed with a gamepad alone: the first free "world-N" is made.
    start_menu.notice.clear();
    const auto name = free_world_name(start_menu);
    if (!name) {
        start_menu.notice = "no free name \"world-N\": type a name on the keyboard";
        return;
    }
    if (!store_.make_world(*name)) {
        // As a typed name's refusal tells it: the cause the system gave, the line's last part.
        const std::string& line = store_.last_error;
        const std::size_t cause = line.rfind(": ");
        start_menu.notice =
            mask_controls("Cannot make \"" + *name +
                          "\": " + (cause == std::string::npos ? line : line.substr(cause + 2)));
        return;
    }
    if (enter_world(*name)) {
        sounds.push_back(Sound::menu_choice);
    } else {
        const auto folder = store_.grid_path(*name).parent_path().parent_path() / "";
        start_menu.tell_failure(*name, store_.last_error, folder.string());
    }
}

bool Game::enter_world(const std::string& name) {
    if (!start_game(name)) return false;
    in_world_name = name;
    return true;
}

bool Game::start_game(const std::string& name) {
    // The store is the autosave's until it is done; then no save of the world left runs after
    // another world is entered.
    finish_autosave();
    auto world = store_.load_world(name);
    if (!world) return false;
    changes_ = saved_changes_ = autosaving_changes_ = 0;
    play_frames_ = 0;
    save_wanted_ = false;
    autosave_notice.clear();
    mining_refusal.clear();
    player.reset(128, 128, 48, 96);
    tilemap.reset(std::move(world->grid), tile_size, SolidTiles(solid_tiles));
    hotbar.reset(std::move(world->items), screen_size);
    put_back_player(std::move(world->info));
    // Entering takes its time anyway; the first autosave's frame then only copies cells.
    if (autosave_period > 0) autosave_.prepare(tilemap.map);
    craft_menu.reset();
    start_menu.in_start_menu = false;
    fall_top_y_ = player.rect.y;
    jump_asked_ = 0;
    return true;
}

void Game::craft_screen_frame(const std::vector<Event>& events, const HeldInput& held,
                              Canvas& screen) {
    jump_asked_ = 0;
    for (const Event& e : events) {
        // The gamepad's A makes the recipe under its cursor, as a click there does; Y closes.
        const bool pad_craft = e.is_pad_press(PadButton::a) && craft_menu.is_open;
        if (e.is_pad_press(PadButton::y)) craft_menu.is_open = !craft_menu.is_open;
        if (auto crafted = craft_menu.handle_event(pad_craft ? Event::mouse_down(e.x, e.y) : e,
                                                   hotbar.items)) {
            hotbar.items = std::move(*crafted);
            sounds.push_back(Sound::craft);
            ++changes_;
        }
        toggle_mute(e);
        if (e.type == Event::Type::quit) running = false;
    }
    world_held_ = held;
    draw_crafting(screen, held);
    craft_menu.refusal.frame_drawn();
}

void Game::draw_crafting(Canvas& screen, const HeldInput& held) const {
    screen.fill(sky);
    craft_menu.draw(screen, screen_size, font_);
    // The hints show once a craft was refused on this opening, or always with mining progress.
    if (craft_menu.refused_since_open || show_mining_progress)
        craft_menu.draw_hints(screen, small_font_, hotbar.items);
    craft_menu.draw_refusal(screen, screen_size, small_font_);
    if (muted) draw_muted_mark(screen);
    draw_pad_cursor(screen, held);
}

void Game::draw_pad_cursor(Canvas& screen, const HeldInput& held) const {
    if (!held.pad_cursor) return;
    // The picture's centre on the point the cursor aims at.
    screen.image(pad_cursor_, held.cursor_x - pad_cursor_.width() / 2,
                 held.cursor_y - pad_cursor_.height() / 2);
}

void Game::pad_click(const Event& e, Click what) {
    if (!hotbar.handle_event(Event::mouse_down(e.x, e.y))) world_click(e.x, e.y, what);
}

void Game::world_screen_frame(const std::vector<Event>& events, const HeldInput& held,
                              Canvas& screen) {
    // This frame's presses end a refusal told before them; the tile that breaks now is told
    // after them.
    for (const Event& e : events) mining_refusal.take(e);
    mining_countdown();
    // A key pressed in this frame walks or jumps in it even when it was let go before the frame
    // began (a quick tap): as if held for this one frame. A jump pressed asks for a jump in this
    // frame and the next: at rest the body settles onto the ground every other frame, and a
    // press must not be lost for falling between two.
    HeldInput moving = held;
    for (const Event& e : events) {
        // Only the menu's toggle counts here: a craft is made on the crafting screen alone.
        craft_menu.handle_event(e, hotbar.items);
        toggle_mute(e);
        if (e.type == Event::Type::quit) {
            running = false;
        } else if (e.type == Event::Type::mouse_down) {
            if (!hotbar.handle_event(e)) world_click(e.x, e.y);
        } else if (e.type == Event::Type::mouse_up) {
            mineing = false;
        } else if (e.type == Event::Type::wheel) {
            // Towards the player is the next slot, away the previous, a slot a notch.
            hotbar.select_step(-e.wheel);
        } else if (e.type == Event::Type::key_down) {
            world_keys(e.actions, moving);
        } else if (e.type == Event::Type::pad_down) {
            world_pad(e, moving);
        } else if (e.type == Event::Type::pad_up && e.pad == PadButton::right_trigger) {
            mineing = false;
        }
    }
    hotbar.update_items();
    hotbar.update_item_type();
    hotbar.update_mine_power();

    player.update_active_image();
    if (jump_asked_ > 0) moving.up = true;
    const bool jumps = moving.up && player.on_ground;
    if (jumps) sounds.push_back(Sound::jump);
    jump_asked_ = jumps ? 0 : std::max(0, jump_asked_ - 1);
    player.controls(moving);
    const bool was_on_ground = player.on_ground;
    player.collision(tilemap.see_tiles, tilemap.tile_size, tilemap.solid_tiles);
    if (!player.on_ground) {
        fall_top_y_ = std::min(fall_top_y_, player.rect.y);
    } else {
        if (!was_on_ground && player.rect.y - fall_top_y_ >= land_min_fall)
            sounds.push_back(Sound::land);
        fall_top_y_ = player.rect.y;
    }
    // The camera keeps the player's top-left corner at the window's centre.
    cam_x = player.rect.x - screen_size.w / 2;
    cam_y = player.rect.y - screen_size.h / 2;
    tilemap.update_see_tiles(screen_size, cam_x, cam_y);

    world_held_ = held;
    draw_world(screen, held);
    mining_refusal.frame_drawn();
}

void Game::draw_world(Canvas& screen, const HeldInput& held) const {
    screen.fill(sky);
    tilemap.draw(screen, cam_x, cam_y);
    if (show_mining_progress) draw_mining_progress(screen, held);
    player.draw(screen, cam_x, cam_y);
    mining_refusal.draw(screen, mining_refusal_rect, {60, 40, 20}, {255, 255, 255}, small_font_);
    hotbar.draw(screen, font_, small_font_, held);
    draw_autosave_notice(screen);
    if (muted) draw_muted_mark(screen);
    draw_pad_cursor(screen, held);
}

std::optional<Game::Cell> Game::cell_to_act_on(int px, int py) const {
    // A press over the bar is the bar's.
    if (hotbar.rect.contains(px, py)) return std::nullopt;
    const long long ts = tilemap.tile_size;
    const int cx = static_cast<int>(floor_div(static_cast<long long>(px) + cam_x, ts));
    const int cy = static_cast<int>(floor_div(static_cast<long long>(py) + cam_y, ts));
    if (!tilemap.see_tiles.has_cell(cx, cy)) return std::nullopt;
    const TileId seen = tilemap.see_tiles.id(cx, cy);
    if (seen != tile::air) {
        if (!tile_mining(tilemap.see_tiles.name_of(seen))) return std::nullopt;
        return Cell{cx, cy};
    }
    // Air takes a block of the selected item while some is held, but never over the player.
    if (!hotbar.selected_item || item_type_of(*hotbar.selected_item) != ItemType::block ||
        hotbar.items.get(*hotbar.selected_item) <= 0)
        return std::nullopt;
    const Rect square{static_cast<int>(cx * ts - cam_x), static_cast<int>(cy * ts - cam_y),
                      tilemap.tile_size, tilemap.tile_size};
    const Rect on_screen{player.rect.x - cam_x, player.rect.y - cam_y, player.rect.w,
                         player.rect.h};
    if (on_screen.overlaps(square)) return std::nullopt;
    return Cell{cx, cy};
}

void Game::draw_mining_progress(Canvas& screen, const HeldInput& held) const {
    const int ts = tilemap.tile_size;
    if (mineing && mine_time_ > 0) {
        const int done = std::clamp(mine_time_ - mine_timer, 0, mine_time_);
        const int stage = std::min(crack_stages - 1, done * crack_stages / mine_time_);
        if (const Image* crack = marks_.find("crack_" + std::to_string(stage + 1)))
            screen.image(*crack, static_cast<int>(mine_pos.x * static_cast<long long>(ts) - cam_x),
                         static_cast<int>(mine_pos.y * static_cast<long long>(ts) - cam_y));
    }
    // The outline is under the gamepad's cursor while it shows, else under the pointer.
    const int px = held.pad_cursor ? held.cursor_x : held.mouse_x;
    const int py = held.pad_cursor ? held.cursor_y : held.mouse_y;
    if (const auto cell = cell_to_act_on(px, py))
        screen.outline({static_cast<int>(cell->x * static_cast<long long>(ts) - cam_x),
                        static_cast<int>(cell->y * static_cast<long long>(ts) - cam_y), ts, ts},
                       {255, 255, 255}, 2);
}

void Game::draw_muted_mark(Canvas& screen) const {
    if (const Image* mark = marks_.find("muted")) screen.image(*mark, muted_mark_x, muted_mark_y);
}

void Game::paused_frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen) {
    // Nothing of the world runs: no physics, no mining, no autosave counted, no sound of it.
    // A loss of the focus saves what changed, as in play.
    for (const Event& e : events) {
        // Back on the start screen: the rest of the events are dropped with the world.
        if (start_menu.in_start_menu) break;
        if (e.type == Event::Type::quit) running = false;
        // A tile is mined only while the button is held, so a release ends the mining, as in
        // play.
        if (e.type == Event::Type::mouse_up ||
            (e.type == Event::Type::pad_up && e.pad == PadButton::right_trigger))
            mineing = false;
        if (!menu.is_open()) {
            if (is_menu_key(e)) menu.act(GameMenu::Action::open_pause);
            continue;
        }
        menu_event(e);
    }
    if (start_menu.in_start_menu) {
        // The world was left: the start screen is drawn at once, taking no hold.
        start_screen_frame({}, held, screen);
        return;
    }
    if (menu.in_settings()) take_asked(settings_screen.update(held, settings));
    follow_pointer(held);
    if (craft_menu.is_open) {
        draw_crafting(screen, world_held_);
    } else {
        draw_world(screen, world_held_);
    }
    draw_menu(screen);
    autosave_frame(events, true);
}

void Game::menu_event(const Event& e) {
    using Action = GameMenu::Action;
    // The menu's key goes back as Esc does, whatever key the player bound it to, and so do a
    // gamepad's B and Start; its d-pad moves the lit row and A chooses it.
    const bool back = is_escape(e) || is_menu_key(e) || e.is_pad_press(PadButton::b);
    if (e.type == Event::Type::pad_down) {
        if (e.pad == PadButton::dpad_up) menu_action(Action::up);
        if (e.pad == PadButton::dpad_down) menu_action(Action::down);
        if (e.pad == PadButton::a) menu_action(Action::choose);
        if (back) menu_action(Action::back);
        if (menu.in_settings() &&
            (e.pad == PadButton::dpad_left || e.pad == PadButton::dpad_right)) {
            settings.muted = muted;
            take_asked(settings_screen.step(e.pad == PadButton::dpad_left ? -1 : 1, settings));
        }
        return;
    }
    if (menu.in_settings()) {
        // The screen shows the sound's state as M has left it.
        settings.muted = muted;
        // While a key is awaited every key press is the keys screen's, the menu's key too.
        if (back && !is_escape(e) && !settings_screen.waiting_for_key())
            take_asked(settings_screen.back());
        else
            take_asked(settings_screen.handle_event(e, settings));
        return;
    }
    if (e.type == Event::Type::mouse_down && e.button == 1) {
        if (const auto i = menu.item_at(e.x, e.y)) {
            const auto outcome = menu.choose_item(*i);
            if (menu.in_settings()) {
                settings_screen.reset();
                settings_opened();
            }
            carry_out(outcome);
        }
        return;
    }
    if (e.type != Event::Type::key_down) return;
    switch (e.key) {
        case Key::up:
            menu_action(Action::up);
            break;
        case Key::down:
            menu_action(Action::down);
            break;
        case Key::enter:
            menu_action(Action::choose);
            break;
        default:
            if (back) menu_action(Action::back);
            break;
    }
}

void Game::menu_action(GameMenu::Action action) {
    using Action = GameMenu::Action;
    if (action == Action::open_pause && start_menu.in_start_menu) return;
    if (action == Action::open_start && !start_menu.in_start_menu) return;
    if (menu.in_settings()) {
        settings.muted = muted;
        switch (action) {
            case Action::up:
                settings_screen.up();
                return;
            case Action::down:
                settings_screen.down();
                return;
            case Action::choose:
                take_asked(settings_screen.choose(settings));
                return;
            case Action::back:
                take_asked(settings_screen.back());
                return;
            default:
                return;
        }
    }
    const auto outcome = menu.act(action);
    if (menu.in_settings()) {
        settings_screen.reset();
        settings_opened();
    }
    carry_out(outcome);
}

void Game::carry_out(GameMenu::Outcome outcome) {
    switch (outcome) {
        case GameMenu::Outcome::return_to_worlds:
            return_to_worlds();
            break;
        case GameMenu::Outcome::save_and_quit:
            quit_from_menu = true;
            running = false;
            break;
        case GameMenu::Outcome::quit:
            running = false;
            break;
        default:
            break;
    }
}

void Game::take_asked(const SettingsScreen::Asked& asked) {
    // The first change made here while the file could not be read asks whether to replace it.
    if (asked.changed) settings_notices.change_on_settings_screen();
    if (asked.changed) {
        muted = settings.muted;
        show_mining_progress = settings.show_mining_progress;
        autosave_period = autosave_period_of(settings.autosave_minutes);
    }
    if (asked.toggle_fullscreen) fullscreen_toggle_ = !fullscreen_toggle_;
    if (asked.cue) sounds.push_back(Sound::menu_choice);
    if (asked.back) {
        settings_screen.dragging = false;
        menu.act(GameMenu::Action::back);
    }
}

void Game::follow_pointer(const HeldInput& held) {
    // Only a move lights what is under the pointer, so the keys' highlight stays where they put
    // it while the pointer rests, and a panel opens with its first item lit.
    const Cell at{held.mouse_x, held.mouse_y};
    const bool moved = pointer_ && (pointer_->x != at.x || pointer_->y != at.y);
    pointer_ = menu.is_open() ? std::optional(at) : std::nullopt;
    if (!moved || !menu.is_open()) return;
    if (menu.in_settings()) {
        settings_screen.point_at(at.x, at.y);
    } else if (const auto item = menu.item_at(at.x, at.y)) {
        menu.highlight = *item;
    }
}

void Game::draw_menu(Canvas& screen) const {
    if (menu.in_settings()) {
        screen.fill_layer({0, 0, screen_size.w, screen_size.h}, GameMenu::dim,
                          GameMenu::dim_opacity);
        settings_screen.draw(screen, font_, small_font_, settings);
    } else {
        menu.draw(screen, font_);
    }
}

bool Game::return_to_worlds() {
    if (start_menu.in_start_menu) return true;
    if (!exit_save()) {
        // Nothing is lost: the world is played on, on the world screen, where the band tells
        // why until a save works.
        autosave_notice = "Could not save: " + cause_of(store_.last_error);
        craft_menu.is_open = false;
        return false;
    }
    store_.leave_world();
    in_world_name.reset();
    mineing = false;
    menu.panel = GameMenu::Panel::closed;
    failed_choice_.reset();
    hold_until_release_ = true;
    start_menu.show_worlds(store_.get_world_names());
    return true;
}

void Game::mining_countdown() {
    if (!mineing) return;
    if (--mine_timer > 0) {
        if ((mine_time_ - mine_timer) % mine_stroke_frames == 0) sounds.push_back(mine_sound_);
        return;
    }
    mineing = false;
    if (!tilemap.map.has_cell(mine_pos.x, mine_pos.y)) return;
    // The name is read before the cell is cleared, so the drop is the broken tile's.
    const std::string name(tilemap.map.name(mine_pos.x, mine_pos.y));
    if (tilemap.map.id(mine_pos.x, mine_pos.y) != tile::air) ++changes_;
    tilemap.place_block(mine_pos.x, mine_pos.y, "air");
    sounds.push_back(Sound::tile_break);
    const auto mining = tile_mining(name);
    if (mining && mining->power <= hotbar.mine_power && !mining->drop.empty()) {
        hotbar.items.add(mining->drop, 1);
        sounds.push_back(Sound::pickup);
    } else if (std::string why = power_refusal(name, hotbar.mine_power); !why.empty()) {
        mining_refusal.tell(std::move(why));
    }
}

void Game::world_click(int px, int py, Click what) {
    // The cell drawn under the pointer, from the camera and window of the previous frame.
    const long long ts = tilemap.tile_size;
    const int cx = static_cast<int>(floor_div(static_cast<long long>(px) + cam_x, ts));
    const int cy = static_cast<int>(floor_div(static_cast<long long>(py) + cam_y, ts));
    // Only cells the window holds count: it is empty until the first world frame has built it
    // (while width and height still give the map's size), and it ends just past the window's
    // right and bottom edges, which a press from a captured pointer can lie beyond.
    if (!tilemap.see_tiles.has_cell(cx, cy)) return;
    const TileId seen = tilemap.see_tiles.id(cx, cy);

    if (seen == tile::air) {
        if (what == Click::mine) return;
        if (hotbar.selected_item_type != ItemType::block) return;
        const Rect square{static_cast<int>(cx * ts - cam_x), static_cast<int>(cy * ts - cam_y),
                          tilemap.tile_size, tilemap.tile_size};
        const Rect on_screen{player.rect.x - cam_x, player.rect.y - cam_y, player.rect.w,
                             player.rect.h};
        if (on_screen.overlaps(square)) return;
        // The window and the selected type are a frame old. A block placed earlier in this same
        // frame is not in the window yet and must not be placed over (and paid for) twice, and a
        // slot clicked earlier in this frame may have selected a tool, which is never placed.
        if (tilemap.map.id(cx, cy) != tile::air) return;
        if (!hotbar.selected_item || item_type_of(*hotbar.selected_item) != ItemType::block) return;
        const std::string item = *hotbar.selected_item;
        if (hotbar.items.get(item) <= 0) return;
        tilemap.place_block(cx, cy, item);
        sounds.push_back(Sound::place);
        hotbar.items.add(item, -1);
        ++changes_;
        if (hotbar.items.get(item) <= 0) hotbar.selected_item.reset();
        return;
    }
    if (what == Click::place) return;
    // A tile whose name no catalogue holds has no mining time and cannot be mined.
    const std::string_view name = tilemap.see_tiles.name_of(seen);
    const auto mining = tile_mining(name);
    if (!mining) return;
    mine_timer = mining->frames;
    mine_time_ = mining->frames;
    mine_sound_ = mining->stroke;
    mineing = true;
    mine_pos = {cx, cy};
    sounds.push_back(mine_sound_);
}

void Game::world_keys(ActionSet actions, HeldInput& moving) {
    for (int i = 0; i < 9; ++i)
        if (actions.has(slot_action(i))) hotbar.select_slot(i);
    if (actions.has(Action::next_slot)) hotbar.select_step(1);
    if (actions.has(Action::previous_slot)) hotbar.select_step(-1);
    if (actions.has(Action::walk_left)) moving.left = true;
    if (actions.has(Action::walk_right)) moving.right = true;
    if (actions.has(Action::jump)) jump_asked_ = 2;
}

void Game::world_pad(const Event& e, HeldInput& moving) {
    switch (e.pad) {
        // A tap of A or of the d-pad between two frames jumps or walks as a key's does.
        case PadButton::a:
            world_keys({Action::jump}, moving);
            break;
        case PadButton::dpad_left:
            world_keys({Action::walk_left}, moving);
            break;
        case PadButton::dpad_right:
            world_keys({Action::walk_right}, moving);
            break;
        case PadButton::left_shoulder:
            world_keys({Action::previous_slot}, moving);
            break;
        case PadButton::right_shoulder:
            world_keys({Action::next_slot}, moving);
            break;
        case PadButton::right_trigger:
            pad_click(e, Click::mine);
            break;
        case PadButton::left_trigger:
        case PadButton::x:
            pad_click(e, Click::place);
            break;
        case PadButton::y:
            craft_menu.is_open = !craft_menu.is_open;
            break;
        default:
            break;
    }
}

void Game::toggle_mute(const Event& e) {
    if (e.type == Event::Type::key_down && e.actions.has(Action::mute)) muted = !muted;
}

void Game::put_back_player(std::optional<WorldInfo> info) {
    world_info_ = std::move(info);
    // A place outside the grid, or in solid tiles (the world changed since), is the spawn's.
    if (!world_info_ || !world_info_->place ||
        !place_fits(*world_info_->place, tilemap.map, tile_size, player.rect.w, player.rect.h,
                    tilemap.solid_tiles))
        return;
    const PlayerPlace& place = *world_info_->place;
    player.rect.x = place.x;
    player.rect.y = place.y;
    player.flip_image = place.facing_right;
    hotbar.selected_item = place.selected_item;
}

std::optional<WorldInfo> Game::info_to_save() const {
    if (!world_info_) return std::nullopt;  // a file that could not be read stays as it is
    WorldInfo info = *world_info_;
    info.place = PlayerPlace{player.rect.x, player.rect.y, player.flip_image, hotbar.selected_item};
    return info;
}

bool Game::exit_save() {
    if (!in_world_name) return true;
    // After an autosave still running, so the last save on disk is this one, the latest state.
    finish_autosave();
    bool saved = false;
    try {
        saved = store_.save_world(*in_world_name, tilemap.map, hotbar.items, info_to_save());
    } catch (const std::exception& e) {
        // The old files stay whole (see BackgroundSave): told as any failed save.
        store_.last_error = "cannot save world \"" + *in_world_name + "\": " + e.what();
        report(store_.last_error);
    }
    if (!saved) return false;
    saved_changes_ = changes_;
    autosave_notice.clear();
    return true;
}

void Game::keep_settings_in(SettingsFile& file) {
    settings_file_ = &file;
    settings_asked_ = settings;
    if (!file.path()) settings_notices.not_kept();
    if (const std::string why = file.refusal(); !why.empty()) settings_notices.file_refused(why);
}

namespace {
// What the settings jobs' tags say: where the change was made.
constexpr int on_settings_screen_tag = 1;
}  // namespace

bool Game::take_settings_done() {
    bool ok = true;
    for (const BackgroundSave::SettingsDone& done : autosave_.take_settings_done()) {
        using Job = BackgroundSave::SettingsDone::Job;
        if (done.job == Job::read) {
            if (!done.read) continue;
            // Another copy's changes (what the file holds now that this copy had not seen in
            // it), for every setting but the window's; what this one changed stays its own.
            settings = taken_in(settings, done.read->seen, done.read->now);
            settings_asked_ = taken_in(settings_asked_, done.read->seen, done.read->now);
            muted = settings.muted;
            show_mining_progress = settings.show_mining_progress;
            autosave_period = autosave_period_of(settings.autosave_minutes);
            continue;
        }
        ok = done.ok;
        settings_write_failed_ = !done.ok && !done.failure.empty();
        if (done.ok && done.job == Job::replace && done.kept_as)
            settings_notices.replaced(done.kept_as->filename().string());
        if (done.ok)
            settings_notices.written();
        else if (!done.failure.empty())
            settings_notices.write_failed(cause_of(done.failure),
                                          done.tag == on_settings_screen_tag);
    }
    return ok;
}

void Game::settings_frame() {
    if (!settings_file_) return;
    take_settings_done();
    settings.muted = muted;
    if (settings == settings_asked_ || settings_moving()) return;
    autosave_.write_settings(*settings_file_, settings, settings_asked_,
                             menu.in_settings() ? on_settings_screen_tag : 0);
    settings_asked_ = settings;
}

void Game::settings_opened() {
    if (settings_file_) autosave_.read_settings_again(*settings_file_);
}

void Game::answer_replace(bool replace) {
    if (!settings_notices.answer(replace) || !settings_file_) return;
    autosave_.replace_settings(*settings_file_, settings, on_settings_screen_tag);
    settings_asked_ = settings;
}

bool Game::finish_settings() {
    if (!settings_file_) return true;
    settings.muted = muted;
    // A write that failed is tried once more (from its own base, on the worker), as is the
    // change of the last frames.
    take_settings_done();
    if (settings != settings_asked_ || settings_write_failed_) {
        autosave_.write_settings(*settings_file_, settings, settings_asked_);
        settings_asked_ = settings;
    }
    autosave_.finish_settings();
    return take_settings_done() && !settings_write_failed_;
}
