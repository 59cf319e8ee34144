// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "core/generate.h"
#include "core/image_loader.h"
#include "core/settings_notices.h"
#include "core/sound_events.h"
#include "core/world_store.h"
#include "draw/canvas.h"
#include "input/input.h"
#include "shell/crafting_screen.h"
#include "shell/menu_screens.h"
#include "shell/new_world_screen.h"
#include "shell/question_screen.h"
#include "shell/screen.h"
#include "shell/settings_keeper.h"
#include "shell/start_screen.h"
#include "shell/world_screen.h"
#include "shell/world_session.h"
#include "shell/worlds_screen.h"

// The shell of the game: it holds the player's settings, the world being played and the stack of
// screens (shell/screen.h), and routes each frame and its events to the screen on top. A frame
// takes the events that arrived and a snapshot of what is held, so a whole session can run
// headless in a test.
//
// A frame of the world or the crafting screen is played whole by that screen. One whose events
// hold the menu's key (Esc unless the player bound others, a gamepad's Start), and every frame
// while a menu shows, is paused: the events after the key go to the menus one by one, nothing of
// the world runs (no physics, no mining, no autosave counted, no sound of the world; a release of
// the button still ends a mining, a loss of the focus still saves), and the world is drawn as its
// last frame left it under the menu. On the start screen the events go one by one to the start
// screen, or to the menu over it.
class Game {
  public:
    static constexpr Size screen_size{800, 600};
    static constexpr Color sky{90, 150, 250};
    static constexpr int tile_size = WorldSession::tile_size;
    // The band at the top of the world screen where a failed autosave is told.
    static constexpr Rect autosave_notice_rect{0, 0, screen_size.w, 28};
    // Where a tile that dropped nothing is told: just above the bar.
    static constexpr Rect mining_refusal_rect{0, screen_size.h - 100 - 28, screen_size.w, 28};
    // Where the mark of the muted sound is drawn on the world and crafting screens: the top
    // right corner, below the autosave band.
    static constexpr int muted_mark_x = screen_size.w - 8 - 24;
    static constexpr int muted_mark_y = autosave_notice_rect.h + 8;

    // `images`, the fonts and `store` must outlive the game. `settings` are the player's.
    Game(const GameImages& images, const Font& font, const Font& small_font, WorldStore& store,
         const RandomSource& random, Settings settings = {});

    // Runs one frame of whichever screen is on top and draws it on `screen`.
    void frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen);
    // Enters the named world: loads it first, and only when that worked re-initialises the
    // player, map, hotbar and crafting screen in place, the world screen alone on the stack.
    // False (changing nothing) when it failed.
    bool start_game(const std::string& name);
    // Enters the named world as both ways in do (a new world, a stored one): start_game, then
    // the name is recorded for the exit save. False when the world could not be entered.
    bool enter_world(const std::string& name);
    // Writes the world being played, if any, after an autosave still running; false when it
    // could not be saved.
    bool exit_save() { return world.exit_save(); }
    // Waits for an autosave still running and takes its result (the notice, what is saved).
    void finish_autosave() { world.finish_autosave(); }
    // Saves the world being played as the exit save does and, when that worked, lets go of it
    // and shows the start screen's world list anew; when it failed, the world is played on on
    // the world screen, with the reason in the band at the top. False when it could not be saved.
    bool return_to_worlds();

    // Frames of play between autosaves (5 minutes unless the settings say otherwise); 0 turns
    // autosave off, on a loss of the focus too. Any other number of minutes (at most a day) is the
    // nearest whole number of frames, at least one.
    static constexpr int autosave_period_of(double minutes) {
        if (!(minutes > 0)) return 0;
        const int frames = static_cast<int>(minutes * 60 * 60 + 0.5);
        return frames < 1 ? 1 : frames;
    }
    int autosave_period() const { return autosave_period_of(settings.autosave_minutes); }
    int autosave_frames() const { return world.autosave_frames(); }
    bool unsaved_changes() const { return world.unsaved_changes(); }
    bool autosave_running() const { return world.autosave_running(); }

    // Whether the settings screen asked for the fullscreen to be entered or left since the
    // last call (main toggles the window's).
    bool take_fullscreen_toggle() { return std::exchange(fullscreen_toggle_, false); }
    void toggle_fullscreen() { fullscreen_toggle_ = !fullscreen_toggle_; }
    // While the volume slider is dragged its value changes every frame: the settings file is
    // written once it is let go.
    bool settings_moving() const {
        return top() == ScreenId::settings && settings_screen.menu.dragging;
    }
    // The settings file `settings` are kept in (main's, which must outlive the game); until this
    // is called they are kept nowhere. What it could not read, or that there is none, goes into
    // settings_notices; that there is none is said once on the start screen too.
    void keep_settings_in(SettingsFile& file);
    // Once a frame, after main has put the window's and the keys' changes into `settings`: takes
    // what the save worker did with the settings file (a failed write into settings_notices,
    // another copy's changes taken in when the settings screen opened), and hands it `settings`
    // to write when they differ from those last handed (not while the slider is dragged). A
    // write that failed away from the settings screen is told once: on the world screen, in the
    // band under the autosave's, or on the start screen, in its notice.
    void settings_frame();
    // The settings screen opened: the file is read again, for another copy's changes.
    void settings_opened() { keeper_.opened(); }
    // A setting changed on the settings screen or the keys screen: the first change there while
    // the file could not be read asks whether to replace it, on the question screen over them.
    void settings_changed_on_screen();
    // The answer to settings_notices' question (the question screen's): replace the file that
    // could not be read (the old one kept beside it) with the settings as they are now, or keep
    // it as it is.
    void answer_replace(bool replace) { keeper_.answer_replace(replace, settings); }
    // At exit: the settings as they are now are handed to the worker (a change of the last
    // frames, or the change of a write that failed, tried once more), and every write asked is
    // waited for. False when the last write failed.
    bool finish_settings() { return keeper_.finish(settings); }
    // Whether the keys screen waits for a key to bind (the window's own keys are then handed on
    // too, to be refused).
    bool waiting_for_key() const {
        return top() == ScreenId::keys && keys_screen.waiting().has_value();
    }

    // The stack of screens: the one on top, whether one is anywhere on it, whether a menu is on
    // top; a screen put on top (it opens anew), the top one taken off.
    ScreenId top() const { return stack_.back()->id; }
    bool showing(ScreenId id) const;
    bool menu_open() const { return stack_.back()->is_menu(); }
    const MenuScreen* menu_on_top() const { return dynamic_cast<const MenuScreen*>(stack_.back()); }
    void open(Screen& screen);
    void back();

    const GameImages& images() const { return images_; }
    const Font& font() const { return font_; }
    const Font& small_font() const { return small_font_; }
    const NamedImages& marks() const { return images_.mark_images; }
    // The world and crafting screens' marks: the muted sound's, the gamepad's cursor.
    void draw_marks(Canvas& screen, const HeldInput& held) const;

    // The player's settings as chosen now: main opens the window with them, and they are written
    // to the settings file on the save worker when they change (settings_frame); the settings
    // screen and the keys screen change them, main the window's.
    Settings settings;
    // What to tell about the settings file: the settings screen's band, the question whether to
    // replace a file that could not be read, a failed write told once on the world screen.
    SettingsNotices settings_notices;
    // The keys and buttons in force as the platform's bindings name them (main's, each time they
    // are made), which the keys screen shows; none: as the settings list them.
    std::optional<BindingsInForce> bindings_in_force;
    bool running = true;
    // The cues of the last frame, in the order they happened (see core/sound_events.h).
    std::vector<Sound> sounds;
    // Save and quit was chosen in the menu: the game ends as after the window's close button.
    bool quit_from_menu = false;

    WorldSession world;
    StartScreen start;
    WorldScreen world_screen;
    CraftingScreen crafting;
    PauseScreen pause;
    StartPanel start_panel;
    SettingsScreen settings_screen;
    KeysScreen keys_screen;
    WorldsScreen worlds_screen;
    WorldActionsScreen world_actions;
    RenameScreen rename_screen;
    NewWorldScreen new_world_screen;
    QuestionScreen question;

  private:
    // A frame of the start screen and the menus over it.
    void start_frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen);
    // The menu on top, over the menus it lies over (a question over the worlds screen).
    void draw_menus(Canvas& screen) const;
    // A frame of the world or crafting screen while a menu shows or opens in it.
    void paused_frame(const std::vector<Event>& events, const HeldInput& held, Canvas& screen);
    // The menu on top after its events: a slider follows the pointer, a move of the pointer
    // lights what is under it.
    void menu_update(const HeldInput& held);

    const GameImages& images_;
    const Font& font_;
    const Font& small_font_;
    WorldStore& store_;
    std::vector<Screen*> stack_;
    bool fullscreen_toggle_ = false;
    std::optional<WorldScreen::Cell> pointer_;  // where the pointer was in the menu's last frame
    SettingsKeeper keeper_;                     // on the world session's save worker, so after it
};
