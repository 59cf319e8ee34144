// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/generate.h"
#include "core/hotbar.h"
#include "core/image_loader.h"
#include "core/notice_band.h"
#include "core/player.h"
#include "core/tilemap.h"
#include "core/world_info.h"
#include "core/world_store.h"
#include "draw/canvas.h"
#include "input/input.h"
#include "shell/autosave.h"

// The world being played: its grid, its player and its bar, how much of it is unsaved, and its
// saves (the autosave while it is played, the exit save). Entering a world loads it first and
// re-initialises all of this in place only when that worked.
//
// The player's place (where it stood, which way it faced, the item selected) is kept with the
// world, in its info file: entering puts the player back there when that place is in the grid and
// free, else at the spawn; every save writes the place it has then.
//
// Autosave: every `period` frames of play (frames in a world, on the world and the crafting
// screens, 60 a second), and when the window loses the focus or is minimised, the world is saved
// when anything changed since the last save that worked (a tile mined or placed, a count changed
// by mining, placing or crafting). The save is written from a copy taken in the frame, on a
// thread of its own (BackgroundSave); the frame loop goes on. The store is used by one thread at
// a time: before the game calls into it again (entering a world, the exit save) it waits for an
// autosave still running. A failed autosave is told on stderr by the store and in a band at the
// top of the world screen until a save works; it is tried again at the next period. A throw in a
// save is told as a failed save, the old files whole.
//
// The world's kind is its info file's "kind" (classic when there is no file, or it cannot be
// read): the map, the bar and the crafting screen play by it. A sapling planted in a world of a
// kind that has them waits sapling_grow_frames frames of play (frames on the world and crafting
// screens, none paused), then grows into a tree when it can, else waits as long again; the waits
// are kept in the info file (world_info.h), so a save and a return take them up where they were.
//
// The session's save worker is the settings file's too (SettingsKeeper hands it its jobs): one
// thread writes both, in the order they were asked.
class WorldSession {
  public:
    static constexpr int tile_size = 32;

    // `images` and `store` must outlive the session.
    WorldSession(const GameImages& images, Size screen_size, WorldStore& store,
                 const RandomSource& random);

    // Loads the named world and, when that worked, puts it in place of the one played: the
    // player where its info says it was (else at the start), nothing changed, nothing unsaved.
    // `prepare_autosave`: the first autosave's copy is made ready (entering takes its time anyway).
    // False, changing nothing, when it could not be loaded.
    bool load(const std::string& world, bool prepare_autosave);
    // Writes the world being played, if any, after an autosave still running; false when it
    // could not be saved.
    bool exit_save();
    // Waits for an autosave still running and takes its result (the notice, what is saved).
    void finish_autosave();
    // Takes the result of a finished autosave, if any (waiting for it with `wait`).
    void take_autosave_result(bool wait);
    // Counts a frame of play (not a `paused` one) towards `period` and starts an autosave when
    // one is due (or the focus was lost) and something changed; none when `quitting`.
    void autosave_frame(const std::vector<Event>& events, bool paused, int period, bool quitting);
    // Something of the world changed: it is unsaved.
    void changed() { ++changes_; }
    // A frame of play: the saplings whose wait is over grow.
    void play_frame();
    // A sapling was placed at cell (x, y): it waits to grow (unless max_saplings already wait).
    void sapling_planted(int x, int y);
    // Cell (x, y) was mined: a sapling there waits no more.
    void cell_mined(int x, int y);
    // The saplings waiting to grow, in the order they are due, with the frames each still waits.
    std::vector<SaplingWait> saplings() const;
    // A number in [0, 1) from the game's random source (the chance drops' roll).
    double roll() const { return random_(); }

    // Frames of play counted towards the next autosave.
    int autosave_frames() const { return play_frames_; }
    // Whether anything changed in the world being played since the last save that worked.
    bool unsaved_changes() const { return changes_ != saved_changes_; }
    // Whether an autosave was started and its result not taken yet.
    bool autosave_running() const { return autosave_.running(); }
    // The band at the top of the world screen where a failed save is told, when there is one.
    void draw_autosave_notice(Canvas& screen, const Font& small_font, const Rect& band) const;
    // The info of the world being played with the player's place now (none: its file could not
    // be read, and a save leaves it as it is).
    std::optional<WorldInfo> info_to_save() const;
    // The thread that writes the saves, and the settings file's jobs.
    BackgroundSave& worker() { return autosave_; }

    Player player;
    TileMap tilemap;
    Hotbar hotbar;
    // The kind of the world being played.
    WorldKind kind = WorldKind::classic;
    // The name the exit save writes under; none until a world is entered by name.
    std::optional<std::string> name;
    // Why the last save failed, as the band tells it; empty once a save has worked.
    std::string autosave_notice;
    // What was held in the last frame of play, for the drawing of its screen under a menu.
    HeldInput last_held;

  private:
    // The player put where the world's info says it was, with what it held, when that place is
    // in the grid and free; else it stays at the spawn.
    void put_back_player(std::optional<WorldInfo> info);

    // A sapling waiting at cell (x, y) until the frame of play numbered `due`.
    struct Waiting {
        int x = 0;
        int y = 0;
        std::int64_t due = 0;
    };

    WorldStore& store_;
    Size screen_size_;
    RandomSource random_;
    std::int64_t played_ = 0;      // frames of play since the world was entered
    std::deque<Waiting> waiting_;  // by `due`, the soonest first
    // Changes made to the world being played, counted; the count the last save that worked
    // wrote, and the count the running autosave's copy holds.
    std::uint64_t changes_ = 0;
    std::uint64_t saved_changes_ = 0;
    std::uint64_t autosaving_changes_ = 0;
    int play_frames_ = 0;       // frames of play since the last period began
    bool save_wanted_ = false;  // an autosave is due, to start once the running one is done
    NoticeBand autosave_band_;
    std::optional<WorldInfo> world_info_;  // the entered world's, as its file held it
    BackgroundSave autosave_;              // last: a save still running is waited for first
};

// The cause the system gave, the last part of a line the store reported ("No space left on
// device"), as mask_controls shows it.
std::string cause_of(const std::string& line);
