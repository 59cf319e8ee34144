#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/world_loader.h"
#include "draw/canvas.h"
#include "draw/rect.h"

// The first screen of every run: the stored worlds one a line, chosen by holding the left
// mouse button over a line, and a "make world" button that switches to typing a new name.
class StartMenu {
  public:
    StartMenu(std::vector<std::string> worlds, WorldStore& store);

    // Draws the screen; while the world list shows, reports the first world whose line has the
    // pointer over it with the left button held.
    std::optional<std::string> update(Canvas& screen, Size screen_size, const Font& font,
                                      const HeldInput& held);
    // Handles one event; true when a new world named `world_make_name` has just been stored.
    bool handle_event(const Event& event);
    // Whether a typed name may become a new world: at least three characters, no "/", "\\" or
    // ".json", and no world or world file of that name yet.
    bool can_make(const std::string& name);

    static Rect line_rect(std::size_t i, Size screen_size) {
        return {50, 100 + 70 * static_cast<int>(i), screen_size.w - 100, 64};
    }

    std::vector<std::string> worlds;
    bool in_start_menu = true;
    Rect make_button{100, 60, 150, 30};
    bool makeing_world = false;
    std::string world_make_name;

  private:
    WorldStore& store_;
};
