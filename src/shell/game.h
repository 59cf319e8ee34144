// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "core/crafting.h"
#include "core/game_menu.h"
#include "core/generate.h"
#include "core/hotbar.h"
#include "core/image_loader.h"
#include "core/notice_band.h"
#include "core/passing_notice.h"
#include "core/player.h"
#include "core/settings_notices.h"
#include "core/settings_screen.h"
#include "core/sound_events.h"
#include "core/start_highlight.h"
#include "core/start_menu.h"
#include "core/tilemap.h"
#include "core/world_store.h"
#include "draw/canvas.h"
#include "input/input.h"
#include "shell/autosave.h"

// The shell of the game: it owns the long-lived objects and runs one screen a frame (the start
// screen until a world is entered, then the crafting screen while it is open, else the world
// screen), mines and places, enters a world, saves it while it is played (autosave) and at exit.
// A frame takes the events that arrived and a snapshot of what is held, so a whole session can
// run headless in a test.
//
// A gamepad plays as the keyboard and mouse do (its walking and jumping come in what is held):
// on the world screen the right trigger mines the tile under its cursor and the left trigger or
// X places the selected block there (over the bar either selects the slot there, as a click
// does), LB and RB select the previous and next slot (wrapping), and Y opens and closes crafting,
// where A makes the recipe under the cursor; the cursor is drawn while the gamepad was used last.
// On the start screen the d-pad moves a highlight over the button and the worlds, and A chooses: a
// world is entered, and "make world" makes and enters "world-N", the first N that is free.
//
// Autosave: every `autosave_period` frames of play (frames in a world, on the world and the
// crafting screens, 60 a second), and when the window loses the focus or is minimised, the
// world is saved when anything changed since the last save that worked (a tile mined or placed,
// a count changed by mining, placing or crafting). The save is written from a copy taken in the
// frame, on a thread of its own (BackgroundSave); the frame loop goes on. The store is used by
// one thread at a time: before the game calls into it again (entering a world, the exit save)
// it waits for an autosave still running. A failed autosave is told on stderr by the store and
// in a band at the top of the world screen until a save works; it is tried again at the next
// period.
//
// The game's own menu (GameMenu): Esc on the world or crafting screen pauses the world under a
// dimmed last frame (no physics, no mining, no autosave counted, no sound of the world) with
// Resume, Settings, Save and return to the worlds, and Save and quit; Esc on the start screen
// when no name is typed opens Settings and Quit. The settings screen changes `settings` at once.
class Game {
  public:
    static constexpr Size screen_size{800, 600};
    static constexpr Color sky{90, 150, 250};
    static constexpr int tile_size = 32;

    struct Cell {
        int x = 0;
        int y = 0;
    };

    // `images`, the fonts and `store` must outlive the game.
    Game(const GameImages& images, const Font& font, const Font& small_font, WorldStore& store,
         const RandomSource& random);

    // Runs one frame of whichever screen is showing and draws it on `screen`.
    void frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen);
    // Enters the named world: loads it first, and only when that worked re-initialises the
    // player, map, hotbar and crafting menu in place. False (changing nothing) when it failed.
    bool start_game(const std::string& name);
    // Enters the named world as both ways in do (a new world, a stored one): start_game, then
    // the name is recorded for the exit save. False when the world could not be entered.
    bool enter_world(const std::string& name);
    // Writes the world being played, if any, after an autosave still running; false when it
    // could not be saved.
    bool exit_save();
    // Waits for an autosave still running and takes its result (the notice, what is saved).
    void finish_autosave();
    // Saves the world being played as the exit save does and, when that worked, lets go of it
    // and shows the start screen's world list anew; when it failed, the world is played on
    // with the reason in the band at the top. False when it could not be saved.
    bool return_to_worlds();
    // Works the menu as a pad or the keys do (the settings screen's rows while it shows);
    // `open_pause` opens it only in a world, `open_start` only on the start screen.
    void menu_action(GameMenu::Action action);
    // Whether the settings screen asked for the fullscreen to be entered or left since the
    // last call (main toggles the window's).
    bool take_fullscreen_toggle() { return std::exchange(fullscreen_toggle_, false); }
    // While the volume slider is dragged its value changes every frame: the settings file is
    // written once it is let go.
    bool settings_moving() const { return settings_screen.dragging; }
    // The settings file `settings` are kept in (main's, which must outlive the game); until this
    // is called they are kept nowhere. What it could not read, or that there is none, goes into
    // settings_notices.
    void keep_settings_in(SettingsFile& file);
    // Once a frame, after main has put the window's and the keys' changes into `settings`:
    // takes what the save worker did with the settings file (a failed write into
    // settings_notices, another copy's changes taken in when the settings screen opened), and
    // hands it `settings` to write when they differ from those last handed (not while the slider
    // is dragged).
    void settings_frame();
    // The settings screen opened: the file is read again, for another copy's changes.
    void settings_opened();
    // The answer to settings_notices' question: replace the file that could not be read (the old
    // one kept beside it) with the settings as they are now, or keep it as it is.
    void answer_replace(bool replace);
    // At exit: the settings as they are now are handed to the worker (a change of the last
    // frames, or the change of a write that failed, tried once more), and every write asked is
    // waited for. False when the last write failed.
    bool finish_settings();
    // Whether the keys screen waits for a key to bind (the window's own keys are then handed on
    // too, to be refused).
    bool waiting_for_key() const { return menu.in_settings() && settings_screen.waiting_for_key(); }
    // Frames of play counted towards the next autosave.
    int autosave_frames() const { return play_frames_; }
    // Whether anything changed in the world being played since the last save that worked.
    bool unsaved_changes() const { return changes_ != saved_changes_; }
    // Whether an autosave was started and its result not taken yet.
    bool autosave_running() const { return autosave_.running(); }

    Player player;
    TileMap tilemap;
    Hotbar hotbar;
    CraftMenu craft_menu;
    StartMenu start_menu;
    StartHighlight start_highlight;
    int cam_x = 0;
    int cam_y = 0;
    bool mineing = false;
    int mine_timer = 0;
    Cell mine_pos;
    std::optional<std::string> in_world_name;
    bool running = true;
    // The cues of the last frame, in the order they happened (see core/sound_events.h).
    std::vector<Sound> sounds;
    // Whether the sound is muted, as the player's settings have it; the mute action (M by
    // default) on the world and crafting screens mutes and unmutes.
    bool muted = false;
    // Whether cracks show how far a tile is mined and an outline the tile under the pointer.
    bool show_mining_progress = false;
    // Frames of play between autosaves (5 minutes unless the settings say otherwise); 0 turns
    // autosave off, on a loss of the focus too. Any other number of minutes (at most a day) is the
    // nearest whole number of frames, at least one.
    static constexpr int autosave_period_of(double minutes) {
        if (!(minutes > 0)) return 0;
        const int frames = static_cast<int>(minutes * 60 * 60 + 0.5);
        return frames < 1 ? 1 : frames;
    }
    int autosave_period = autosave_period_of(5);
    // Why the last autosave failed, as the notice tells it; empty once a save has worked.
    std::string autosave_notice;
    // The player's settings as chosen now: main opens the window with them, and they are written
    // to the settings file on the save worker when they change (the settings screen changes them
    // here, main the window's and the keys' lists).
    Settings settings;
    // What to tell about the settings file: the settings screen's band, the question whether to
    // replace a file that could not be read, a failed write told once on the world screen.
    SettingsNotices settings_notices;
    GameMenu menu;
    SettingsScreen settings_screen;
    // Save and quit was chosen in the menu: the game ends as after the window's close button.
    bool quit_from_menu = false;
    // The band at the top of the world screen where a failed autosave is told.
    static constexpr Rect autosave_notice_rect{0, 0, screen_size.w, 28};
    // Why the last tile broken dropped nothing, told in a band just above the bar until the next
    // key press or click, or for a few seconds.
    PassingNotice mining_refusal;
    static constexpr Rect mining_refusal_rect{0, screen_size.h - 100 - 28, screen_size.w, 28};
    // Where the mark of the muted sound is drawn on the world and crafting screens: the top
    // right corner, below the autosave band.
    static constexpr int muted_mark_x = screen_size.w - 8 - 24;
    static constexpr int muted_mark_y = autosave_notice_rect.h + 8;
    // The tile under the pointer that a press would act on with the selected item (mine it, or
    // place a block there), from the camera and window of this frame; none over the bar.
    std::optional<Cell> cell_to_act_on(int px, int py) const;

  private:
    void start_screen_frame(const std::vector<Event>& events, const HeldInput& held,
                            Canvas& screen);
    void craft_screen_frame(const std::vector<Event>& events, const HeldInput& held,
                            Canvas& screen);
    // The gamepad's A on the start screen: enters the world highlighted, or makes a new one.
    void start_screen_pad_choice();
    // A world chosen on the start screen; when it cannot be entered, the notice tells why.
    bool choose_world(const std::string& name);
    // What a click is allowed to do on the world: the mouse's mines or places, the gamepad's
    // triggers one of the two.
    enum class Click { mine_or_place, mine, place };
    // A gamepad's press at its cursor: a slot of the bar, else the world under it.
    void pad_click(const Event& e, Click what);
    void draw_pad_cursor(Canvas& screen, const HeldInput& held) const;
    void world_screen_frame(const std::vector<Event>& events, const HeldInput& held,
                            Canvas& screen);
    void mining_countdown();
    void world_click(int px, int py, Click what = Click::mine_or_place);
    // What a key press does on the world screen: a slot chosen, walking in this frame (into
    // `moving`), a jump asked for.
    void world_keys(ActionSet actions, HeldInput& moving);
    // What a gamepad's press does on the world screen.
    void world_pad(const Event& e, HeldInput& moving);
    void toggle_mute(const Event& e);
    // Counts a frame of play (not a `paused` one) and starts an autosave when one is due and
    // something changed.
    void autosave_frame(const std::vector<Event>& events, bool paused = false);
    // Takes the result of a finished autosave (waiting for it with `wait`).
    void take_autosave_result(bool wait);
    void draw_autosave_notice(Canvas& screen) const;
    // The world and crafting screens' drawing, of the state as it is (also under the pause
    // menu).
    void draw_world(Canvas& screen, const HeldInput& held) const;
    void draw_crafting(Canvas& screen, const HeldInput& held) const;
    // A frame of the world or crafting screen while the menu is open or opens in it.
    void paused_frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen);
    // One event on the menu or the settings screen, and what the settings screen asked.
    void menu_event(const Event& e);
    void carry_out(GameMenu::Outcome outcome);
    void take_asked(const SettingsScreen::Asked& asked);
    // Takes what the save worker did with the settings file: false when the last write failed.
    bool take_settings_done();
    void draw_menu(Canvas& screen) const;
    // A move of the pointer over the menu lights the item or row under it.
    void follow_pointer(const HeldInput& held);
    // The cracks of the tile being mined and the outline of the tile under the pointer.
    void draw_mining_progress(Canvas& screen, const HeldInput& held) const;
    void draw_muted_mark(Canvas& screen) const;
    // The player put where the world's info says it was, with what it held, when that place is
    // in the grid and free; else it stays at the spawn.
    void put_back_player(std::optional<WorldInfo> info);
    // The info of the world being played with the player's place now (none: its file could not
    // be read, and a save leaves it as it is).
    std::optional<WorldInfo> info_to_save() const;

    const NamedImages& marks_;
    const Font& font_;
    const Font& small_font_;
    const Image& pad_cursor_;
    WorldStore& store_;
    // A stored world that failed to load is not tried again while the button stays down.
    std::optional<std::string> failed_choice_;
    int mine_time_ = 0;  // the frames the tile being mined takes
    Sound mine_sound_ = Sound::mine_tick_soft;
    int fall_top_y_ = 0;    // the highest the player has been since it last stood
    int jump_asked_ = 0;    // world frames a jump key's press still asks for a jump in
    HeldInput world_held_;  // what was held in the last world frame, for its drawing
    bool fullscreen_toggle_ = false;
    // A press that chose in the menu is not taken by the start screen's list while held.
    bool hold_until_release_ = false;
    std::optional<Cell> pointer_;          // where the pointer was in the menu's last frame
    std::optional<WorldInfo> world_info_;  // the entered world's, as its file held it

    // Changes made to the world being played, counted; the count the last save that worked
    // wrote, and the count the running autosave's copy holds.
    std::uint64_t changes_ = 0;
    std::uint64_t saved_changes_ = 0;
    std::uint64_t autosaving_changes_ = 0;
    int play_frames_ = 0;       // frames of play since the last period began
    bool save_wanted_ = false;  // an autosave is due, to start once the running one is done
    NoticeBand autosave_band_;
    SettingsFile* settings_file_ = nullptr;
    Settings settings_asked_;             // the settings last handed to the worker to write
    bool settings_write_failed_ = false;  // the last write failed (not a file kept as it is)
    BackgroundSave autosave_;             // last: a save still running is waited for first
};
