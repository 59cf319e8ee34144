// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/world_screen.h"

#include <algorithm>
#include <string>

#include "core/item_settings.h"
#include "core/refusals.h"
#include "core/tile_catalogue.h"
#include "shell/game.h"

WorldScreen::WorldScreen(Game& game)
    : Screen(ScreenId::world), game_(game), fall_top_y_(game.world.player.rect.y) {}

void WorldScreen::entered() {
    mining_refusal.clear();
    settings_failure.clear();
    fall_top_y_ = game_.world.player.rect.y;
    jump_asked_ = 0;
}

void WorldScreen::play(const std::vector<Event>& events, const HeldInput& held, Canvas& screen) {
    WorldSession& world = game_.world;
    Hotbar& hotbar = world.hotbar;
    Player& player = world.player;
    TileMap& tilemap = world.tilemap;
    // Mining by a key lasts while a key of mine is held.
    if (mining && mining_by_key_ && !held.mine) mining = false;
    // This frame's presses end a refusal told before them; the tile that breaks now is told
    // after them.
    for (const Event& e : events) mining_refusal.take(e);
    mining_countdown();
    // A key pressed in this frame walks or jumps in it even when it was let go before the frame
    // began (a quick tap): as if held for this one frame. A jump pressed asks for a jump in this
    // frame and the next: at rest the body settles onto the ground every other frame, and a
    // press must not be lost for falling between two.
    HeldInput moving = held;
    crafting_asked_ = false;
    for (const Event& e : events) {
        if (e.is_press()) press(e, held, moving);
        if (e.type == Event::Type::mouse_down) {
            if (!hotbar.handle_event(e)) world_click(e.x, e.y);
        } else if (e.type == Event::Type::mouse_up || e.releases(Action::mine)) {
            mining = false;
        } else if (e.type == Event::Type::wheel) {
            // Towards the player is the next slot, away the previous, a slot a notch.
            hotbar.select_step(-e.wheel);
        }
    }
    hotbar.update_items();
    hotbar.update_item_type();
    hotbar.update_mine_power();

    player.update_active_image();
    if (jump_asked_ > 0) moving.up = true;
    const bool jumps = moving.up && player.on_ground;
    if (jumps) game_.sounds.push_back(Sound::jump);
    jump_asked_ = jumps ? 0 : std::max(0, jump_asked_ - 1);
    player.controls(moving);
    const bool was_on_ground = player.on_ground;
    player.collision(tilemap.see_tiles, tilemap.tile_size, tilemap.solid_tiles);
    if (!player.on_ground) {
        fall_top_y_ = std::min(fall_top_y_, player.rect.y);
    } else {
        if (!was_on_ground && player.rect.y - fall_top_y_ >= land_min_fall)
            game_.sounds.push_back(Sound::land);
        fall_top_y_ = player.rect.y;
    }
    // The camera keeps the player's top-left corner at the window's centre.
    cam_x = player.rect.x - Game::screen_size.w / 2;
    cam_y = player.rect.y - Game::screen_size.h / 2;
    tilemap.update_see_tiles(Game::screen_size, cam_x, cam_y);

    world.last_held = held;
    draw_world(screen, held, true);
    mining_refusal.frame_drawn();
    settings_failure.frame_drawn();
    // A jump asked for is not kept for the world's return.
    if (crafting_asked_) {
        jump_asked_ = 0;
        game_.open(game_.crafting);
    }
}

void WorldScreen::press(const Event& e, const HeldInput& held, HeldInput& moving) {
    const ActionSet a = e.actions;
    Hotbar& hotbar = game_.world.hotbar;
    // The crafting screen opens once the frame is done (a second press in the frame closes it
    // again).
    if (a.has(Action::crafting)) crafting_asked_ = !crafting_asked_;
    if (a.has(Action::mute)) game_.settings.muted = !game_.settings.muted;
    for (int i = 0; i < 9; ++i)
        if (a.has(slot_action(i))) hotbar.select_slot(i);
    if (a.has(Action::next_slot)) hotbar.select_step(1);
    if (a.has(Action::previous_slot)) hotbar.select_step(-1);
    if (a.has(Action::walk_left)) moving.left = true;
    if (a.has(Action::walk_right)) moving.right = true;
    if (a.has(Action::jump)) jump_asked_ = 2;
    // A gamepad's button acts at its cursor, a key at the pointer.
    const bool by_key = e.type == Event::Type::key_down;
    const int x = by_key ? held.mouse_x : e.x, y = by_key ? held.mouse_y : e.y;
    if (a.has(Action::mine)) action_click(x, y, Click::mine, by_key);
    if (a.has(Action::place)) action_click(x, y, Click::place, by_key);
}

void WorldScreen::action_click(int x, int y, Click what, bool by_key) {
    if (!game_.world.hotbar.handle_event(Event::mouse_down(x, y))) world_click(x, y, what, by_key);
}

void WorldScreen::mining_countdown() {
    if (!mining) return;
    if (--mine_timer > 0) {
        if ((mine_time_ - mine_timer) % mine_stroke_frames == 0)
            game_.sounds.push_back(mine_sound_);
        return;
    }
    mining = false;
    WorldSession& world = game_.world;
    TileMap& tilemap = world.tilemap;
    if (!tilemap.map.has_cell(mine_pos.x, mine_pos.y)) return;
    // The name is read before the cell is cleared, so the drop is the broken tile's.
    const std::string name(tilemap.map.name(mine_pos.x, mine_pos.y));
    if (tilemap.map.id(mine_pos.x, mine_pos.y) != tile::air) world.changed();
    tilemap.place_block(mine_pos.x, mine_pos.y, "air");
    world.cell_mined(mine_pos.x, mine_pos.y);
    game_.sounds.push_back(Sound::tile_break);
    const WorldKind kind = world.kind;
    const int power = world.hotbar.mine_power;
    // The roll is drawn only where the kind has chance drops, so a classic world draws none.
    const double roll = rules_of(kind).chance_drops ? world.roll() : 1.0;
    const auto drops = tile_drops(kind, name, power, roll);
    for (std::string_view item : drops) world.hotbar.items.add(std::string(item), 1);
    if (!drops.empty()) game_.sounds.push_back(Sound::pickup);
    if (std::string why = power_refusal(kind, name, power); !why.empty())
        mining_refusal.tell(std::move(why));
}

void WorldScreen::world_click(int px, int py, Click what, bool by_key) {
    WorldSession& world = game_.world;
    TileMap& tilemap = world.tilemap;
    Hotbar& hotbar = world.hotbar;
    // The cell drawn under the pointer, from the camera and window of the previous frame.
    const long long ts = tilemap.tile_size;
    const int cx = static_cast<int>(floor_div(static_cast<long long>(px) + cam_x, ts));
    const int cy = static_cast<int>(floor_div(static_cast<long long>(py) + cam_y, ts));
    // Only cells the last frame's window reaches count: none until the first world frame has
    // built it (while width and height still give the map's size), and none beyond the cells
    // just past the frame's right and bottom edges, which a key pressed with the pointer over the
    // bars round the frame can lie beyond. A press above the grid's top row is told why nothing
    // is built there.
    const std::optional<TileId> found_seen = tilemap.seen(cx, cy);
    if (!found_seen) {
        if (cy < 0 && cx >= 0 && cx < tilemap.width && what != Click::mine) above_the_sky();
        return;
    }
    const TileId seen = *found_seen;

    if (seen == tile::air) {
        if (what == Click::mine) return;
        if (hotbar.selected_item_type != ItemType::block) return;
        const Rect square{static_cast<int>(cx * ts - cam_x), static_cast<int>(cy * ts - cam_y),
                          tilemap.tile_size, tilemap.tile_size};
        const Rect& body = world.player.rect;
        const Rect on_screen{body.x - cam_x, body.y - cam_y, body.w, body.h};
        if (on_screen.overlaps(square)) return;
        // The window and the selected type are a frame old. A block placed earlier in this same
        // frame is not in the window yet and must not be placed over (and paid for) twice, and a
        // slot clicked earlier in this frame may have selected a tool, which is never placed.
        if (tilemap.map.id(cx, cy) != tile::air) return;
        if (!hotbar.selected_item ||
            item_type_of(world.kind, *hotbar.selected_item) != ItemType::block)
            return;
        const std::string item = *hotbar.selected_item;
        if (hotbar.items.get(item) <= 0) return;
        tilemap.place_block(cx, cy, item);
        if (tilemap.map.id(cx, cy) == tile::sapling) world.sapling_planted(cx, cy);
        game_.sounds.push_back(Sound::place);
        hotbar.items.add(item, -1);
        world.changed();
        if (hotbar.items.get(item) <= 0) hotbar.selected_item.reset();
        return;
    }
    if (what == Click::place) return;
    // A tile whose name no catalogue holds (or of another kind, or bedrock) has no mining time
    // and cannot be mined. Where the kind's tools mine faster, the time is the selected tool's.
    const auto found = tile_mining(world.kind, tilemap.map.name_of(seen));
    if (!found) return;
    const int frames = mine_frames(world.kind, *found, hotbar.mine_power);
    mine_timer = frames;
    mine_time_ = frames;
    mine_sound_ = found->stroke;
    mining = true;
    mining_by_key_ = by_key;
    mine_pos = {cx, cy};
    game_.sounds.push_back(mine_sound_);
}

void WorldScreen::above_the_sky() {
    // Only a press that would have placed a block is told why it did not.
    const Hotbar& hotbar = game_.world.hotbar;
    if (!game_.settings.show_mining_progress || !hotbar.selected_item ||
        item_type_of(game_.world.kind, *hotbar.selected_item) != ItemType::block ||
        hotbar.items.get(*hotbar.selected_item) <= 0)
        return;
    mining_refusal.tell(above_sky_refusal);
}

void WorldScreen::draw(Canvas& screen) const {
    draw_world(screen, game_.world.last_held, false);
}

void WorldScreen::draw_world(Canvas& screen, const HeldInput& held, bool live) const {
    const WorldSession& world = game_.world;
    const bool hints = game_.settings.show_mining_progress;
    screen.fill(Game::sky);
    world.tilemap.draw(screen, cam_x, cam_y);
    if (hints) draw_mining_progress(screen, held, live);
    world.player.draw(screen, cam_x, cam_y);
    mining_refusal.draw(screen, Game::mining_refusal_rect, {60, 40, 20}, {255, 255, 255},
                        game_.small_font());
    world.hotbar.draw(screen, game_.font(), game_.small_font(), held);
    if (hints && live) {
        // The name under the gamepad's cursor while it shows, else under the pointer; over the
        // Left Ctrl tooltip when that shows on the same slot.
        const int px = held.aim_x();
        const int py = held.aim_y();
        const auto slot = world.hotbar.slot_at(px, py);
        const bool tooltip =
            held.left_ctrl && slot == world.hotbar.slot_at(held.mouse_x, held.mouse_y);
        world.hotbar.draw_name(screen, game_.small_font(), px, py, tooltip);
    }
    world.draw_autosave_notice(screen, game_.small_font(), Game::autosave_notice_rect);
    Rect failure_band = Game::autosave_notice_rect;
    if (!world.autosave_notice.empty()) failure_band.y += failure_band.h;
    settings_failure.draw(screen, failure_band, WorldSession::failure_fill,
                          WorldSession::failure_ink, game_.small_font());
    game_.draw_marks(screen, held);
}

std::optional<WorldScreen::Cell> WorldScreen::cell_to_act_on(int px, int py) const {
    const WorldSession& world = game_.world;
    const TileMap& tilemap = world.tilemap;
    const Hotbar& hotbar = world.hotbar;
    // A press over the bar is the bar's.
    if (hotbar.rect.contains(px, py)) return std::nullopt;
    const long long ts = tilemap.tile_size;
    const int cx = static_cast<int>(floor_div(static_cast<long long>(px) + cam_x, ts));
    const int cy = static_cast<int>(floor_div(static_cast<long long>(py) + cam_y, ts));
    const std::optional<TileId> found_seen = tilemap.seen(cx, cy);
    if (!found_seen) return std::nullopt;
    const TileId seen = *found_seen;
    if (seen != tile::air) {
        if (!tile_mining(world.kind, tilemap.map.name_of(seen))) return std::nullopt;
        return Cell{cx, cy};
    }
    // Air takes a block of the selected item while some is held, but never over the player.
    if (!hotbar.selected_item ||
        item_type_of(world.kind, *hotbar.selected_item) != ItemType::block ||
        hotbar.items.get(*hotbar.selected_item) <= 0)
        return std::nullopt;
    const Rect square{static_cast<int>(cx * ts - cam_x), static_cast<int>(cy * ts - cam_y),
                      tilemap.tile_size, tilemap.tile_size};
    const Rect& body = world.player.rect;
    const Rect on_screen{body.x - cam_x, body.y - cam_y, body.w, body.h};
    if (on_screen.overlaps(square)) return std::nullopt;
    return Cell{cx, cy};
}

void WorldScreen::draw_mining_progress(Canvas& screen, const HeldInput& held, bool live) const {
    const int ts = game_.world.tilemap.tile_size;
    if (mining && mine_time_ > 0) {
        const int done = std::clamp(mine_time_ - mine_timer, 0, mine_time_);
        const int stage = std::min(crack_stages - 1, done * crack_stages / mine_time_);
        if (const Image* crack = game_.marks().find("crack_" + std::to_string(stage + 1)))
            screen.image(*crack, static_cast<int>(mine_pos.x * static_cast<long long>(ts) - cam_x),
                         static_cast<int>(mine_pos.y * static_cast<long long>(ts) - cam_y));
    }
    // The outline is under the gamepad's cursor while it shows, else under the pointer; under a
    // menu the pointer is the menu's, and there is none.
    if (!live) return;
    const int px = held.aim_x();
    const int py = held.aim_y();
    if (const auto cell = cell_to_act_on(px, py))
        screen.outline({static_cast<int>(cell->x * static_cast<long long>(ts) - cam_x),
                        static_cast<int>(cell->y * static_cast<long long>(ts) - cam_y), ts, ts},
                       {255, 255, 255}, 2);
}
