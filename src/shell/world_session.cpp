// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/world_session.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/report.h"
#include "core/generate_varied.h"
#include "core/tile_catalogue.h"

std::string cause_of(const std::string& line) {
    const std::size_t cause = line.rfind(": ");
    return mask_controls(cause == std::string::npos ? line : line.substr(cause + 2));
}

WorldSession::WorldSession(const GameImages& images, Size screen_size, WorldStore& store,
                           const RandomSource& random)
    : player(128, 128, 48, 96, images.player_images),
      tilemap(generate(random), tile_size, SolidTiles(solid_tiles), images.tile_images),
      hotbar({}, screen_size, images.item_images),
      store_(store),
      screen_size_(screen_size),
      random_(random) {}

bool WorldSession::load(const std::string& world, bool prepare_autosave) {
    // The store is the autosave's until it is done; then no save of the world left runs after
    // another world is entered.
    finish_autosave();
    auto loaded = store_.load_world(world);
    if (!loaded) return false;
    changes_ = saved_changes_ = autosaving_changes_ = 0;
    play_frames_ = 0;
    save_wanted_ = false;
    autosave_notice.clear();
    // The store enters no world of a kind this game does not know.
    kind = loaded->info ? kind_named(loaded->info->kind).value_or(WorldKind::classic)
                        : WorldKind::classic;
    player.reset(128, 128, 48, 96);
    tilemap.reset(std::move(loaded->grid), tile_size, SolidTiles(solid_tiles_of(kind)), kind);
    hotbar.reset(std::move(loaded->items), screen_size_, kind);
    played_ = 0;
    waiting_.clear();
    if (loaded->info)
        for (const SaplingWait& s : loaded->info->saplings)
            waiting_.push_back({s.x, s.y, std::min(s.frames_left, sapling_grow_frames)});
    std::stable_sort(waiting_.begin(), waiting_.end(),
                     [](const Waiting& a, const Waiting& b) { return a.due < b.due; });
    put_back_player(std::move(loaded->info));
    // Entering takes its time anyway; the first autosave's frame then only copies cells.
    if (prepare_autosave) autosave_.prepare(tilemap.map);
    return true;
}

void WorldSession::autosave_frame(const std::vector<Event>& events, bool paused, int period,
                                  bool quitting) {
    if (period <= 0 || !name) return;
    // A paused frame is no frame of play; a loss of the focus still saves what changed.
    if (!paused && ++play_frames_ >= period) {
        play_frames_ = 0;
        save_wanted_ = true;
    }
    for (const Event& e : events)
        if (e.type == Event::Type::focus_lost) save_wanted_ = true;
    // A quit in this frame is followed by the exit save at once; a save already running is
    // followed by this one when it is done.
    if (!save_wanted_ || quitting || autosave_.running()) return;
    save_wanted_ = false;
    if (!unsaved_changes()) return;
    autosaving_changes_ = changes_;
    autosave_.start(store_, *name, tilemap.map, hotbar.items, info_to_save());
}

void WorldSession::take_autosave_result(bool wait) {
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

void WorldSession::finish_autosave() {
    take_autosave_result(true);
}

bool WorldSession::exit_save() {
    if (!name) return true;
    // After an autosave still running, so the last save on disk is this one, the latest state.
    finish_autosave();
    bool saved = false;
    try {
        saved = store_.save_world(*name, tilemap.map, hotbar.items, info_to_save());
    } catch (const std::exception& e) {
        // The old files stay whole (see BackgroundSave): told as any failed save.
        store_.last_error = "cannot save world \"" + *name + "\": " + e.what();
        report(store_.last_error);
    }
    if (!saved) return false;
    saved_changes_ = changes_;
    autosave_notice.clear();
    return true;
}

void WorldSession::play_frame() {
    ++played_;
    while (!waiting_.empty() && waiting_.front().due <= played_) {
        const Waiting w = waiting_.front();
        waiting_.pop_front();
        TileGrid& map = tilemap.map;
        if (!map.has_cell(w.x, w.y) || map.id(w.x, w.y) != tile::sapling) continue;
        // Four to six rows of trunk.
        const int trunk = 4 + std::clamp(static_cast<int>(random_() * 3), 0, 2);
        if (grow_sapling(map, w.x, w.y, trunk)) {
            changed();
            continue;
        }
        // No room for the tree, or no grass or dirt under it yet: it waits as long again, after
        // every other (none waits longer than that).
        waiting_.push_back({w.x, w.y, played_ + sapling_grow_frames});
    }
}

void WorldSession::sapling_planted(int x, int y) {
    cell_mined(x, y);
    if (waiting_.size() >= max_saplings) return;
    // Planted in a frame of play not yet counted: it grows in the sapling_grow_frames-th frame
    // after this one.
    waiting_.push_back({x, y, played_ + 1 + sapling_grow_frames});
}

void WorldSession::cell_mined(int x, int y) {
    std::erase_if(waiting_, [&](const Waiting& w) { return w.x == x && w.y == y; });
}

std::vector<SaplingWait> WorldSession::saplings() const {
    std::vector<SaplingWait> out;
    for (const Waiting& w : waiting_)
        out.push_back({w.x, w.y, static_cast<int>(std::max<std::int64_t>(0, w.due - played_))});
    return out;
}

void WorldSession::draw_autosave_notice(Canvas& screen, const Font& small_font,
                                        const Rect& band) const {
    if (autosave_notice.empty()) return;
    autosave_band_.draw(screen, band, {120, 30, 30}, {255, 255, 255}, small_font, autosave_notice);
}

void WorldSession::put_back_player(std::optional<WorldInfo> info) {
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

std::optional<WorldInfo> WorldSession::info_to_save() const {
    if (!world_info_) return std::nullopt;  // a file that could not be read stays as it is
    WorldInfo info = *world_info_;
    info.place = PlayerPlace{player.rect.x, player.rect.y, player.flip_image, hotbar.selected_item};
    info.saplings = saplings();
    return info;
}
