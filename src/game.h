#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/crafting.h"
#include "core/generate.h"
#include "core/hotbar.h"
#include "core/image_loader.h"
#include "core/input.h"
#include "core/player.h"
#include "core/start_menu.h"
#include "core/tilemap.h"
#include "core/world_store.h"
#include "draw/canvas.h"

// The shell of the game: it owns the long-lived objects and runs one screen a frame (the start
// screen until a world is entered, then the crafting screen while it is open, else the world
// screen), mines and places, enters a world and saves it at exit. A frame takes the events that
// arrived and a snapshot of what is held, so a whole session can run headless in a test.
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
    // Writes the world being played, if any; false when it could not be saved.
    bool exit_save();

    Player player;
    TileMap tilemap;
    Hotbar hotbar;
    CraftMenu craft_menu;
    StartMenu start_menu;
    int cam_x = 0;
    int cam_y = 0;
    bool mineing = false;
    int mine_timer = 0;
    Cell mine_pos;
    std::optional<std::string> in_world_name;
    bool running = true;

  private:
    void start_screen_frame(const std::vector<Event>& events, const HeldInput& held,
                            Canvas& screen);
    void craft_screen_frame(const std::vector<Event>& events, Canvas& screen);
    void world_screen_frame(const std::vector<Event>& events, const HeldInput& held,
                            Canvas& screen);
    void mining_countdown();
    void world_click(int px, int py);

    const Font& font_;
    const Font& small_font_;
    WorldStore& store_;
    // A stored world that failed to load is not tried again while the button stays down.
    std::optional<std::string> failed_choice_;
};
