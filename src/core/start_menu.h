// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/notice_band.h"
#include "core/passing_notice.h"
#include "core/world_maker.h"
#include "draw/canvas.h"
#include "draw/rect.h"
#include "input/input.h"

// The first screen of every run: the stored worlds one a line, chosen by holding the left
// mouse button over a line, and a "make world" button that switches to typing a new name (Esc
// goes back to the list, the name emptied).
// A list longer than the panel scrolls a line a notch with the mouse wheel; a world that could
// not be entered is told in one line at the panel's bottom until the next choice.
class StartMenu {
  public:
    // `store` must outlive the menu.
    StartMenu(std::vector<std::string> worlds, WorldMaker& store);

    // Draws the screen; while the world list shows, reports the first world whose line has the
    // pointer over it with the left button held. The lines start at world `first_line`.
    std::optional<std::string> update(Canvas& screen, Size screen_size, const Font& font,
                                      const HeldInput& held);
    // Draws `notice`, when there is one, in the band at the panel's bottom; while a name is
    // typed, the refusal of the last Return there instead.
    void draw_notice(Canvas& screen, Size screen_size, const Font& small_font) const;
    // Handles one event; true when a new world named `world_make_name` has just been stored.
    // A press of "make world" clears the notice; a wheel turn over the world list scrolls it.
    bool handle_event(const Event& event);
    // Shows the world list anew, as at a start: `names` from the top, no name being typed, no
    // notice.
    void show_worlds(std::vector<std::string> names);
    // Tells the player why world `name` could not be entered, from the line the store reported
    // (`line`): the world's name and the reason, with paths relative to the game's folder
    // `folder`, without the JSON library's tags and with control characters shown as '?'. The
    // drawing cuts it to the panel's width.
    void tell_failure(const std::string& name, const std::string& line, const std::string& folder);
    // Whether a typed name may become a new world: at least three characters, no "/", "\\" or
    // ".json", and no world or world file of that name yet.
    bool can_make(const std::string& name) { return name_refusal(name).empty(); }
    // Why a typed name may not become a new world, as the notice tells it; empty when it may.
    std::string name_refusal(const std::string& name);

    static Rect line_rect(std::size_t i, Size screen_size) {
        return {50, 100 + 70 * static_cast<int>(i), screen_size.w - 100, 64};
    }
    // The panel's bottom band, where the notice is drawn.
    static Rect notice_rect(Size screen_size) {
        return {50, screen_size.h - 50 - notice_height, screen_size.w - 100, notice_height};
    }
    // How many lines lie wholly inside the panel.
    static std::size_t lines_in_panel(Size screen_size);
    static constexpr int notice_height = 30;

    std::vector<std::string> worlds;
    Rect make_button{100, 60, 150, 30};
    bool makeing_world = false;
    std::string world_make_name;
    // The first world shown, on the top line; moved only by the wheel.
    std::size_t first_line = 0;
    // Why the last chosen world could not be entered; empty when nothing failed.
    std::string notice;
    // Why the name typed was refused, or its world could not be made, while the name is typed:
    // from the Return that was refused to the next key press or click, or for a few seconds.
    PassingNotice refusal;

  private:
    void scroll(int notches);

    WorldMaker& store_;
    Size screen_size_{800, 600};  // of the last update, for the wheel's limits
    NoticeBand notice_band_;
};
