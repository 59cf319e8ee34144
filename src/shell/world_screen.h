// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "core/passing_notice.h"
#include "core/sound_events.h"
#include "input/input.h"
#include "shell/screen.h"

class Game;

// The world screen: the player walks and jumps, a press on a tile mines it (held for the tile's
// time), a press on an empty cell places the selected block, the bar's slots are selected, and
// the camera keeps the player's top-left corner at the window's centre.
//
// A gamepad plays as the keyboard and mouse do: its buttons are actions as keys are (walking,
// jumping, the slots, crafting), and its mine and place actions (the right trigger; the left
// trigger and X) act at its cursor as a press of the mouse's button would (over the bar they
// select the slot there); a key bound to mine or place acts at the pointer, mining while it is
// held. The cursor is drawn while the gamepad was used last.
class WorldScreen : public Screen {
  public:
    struct Cell {
        int x = 0;
        int y = 0;
    };

    explicit WorldScreen(Game& game);

    // One frame of play: the events, then the physics, then the drawing.
    void play(const std::vector<Event>& events, const HeldInput& held, Canvas& screen);
    // The world as its last frame left it (under a menu: the same calls as that frame).
    void draw(Canvas& screen) const override;
    // A world was entered: nothing asked for, nothing told.
    void entered();
    // A release of the button or trigger that mines, wherever it comes.
    void end_mining() { mining = false; }
    // The tile under the pointer that a press would act on with the selected item (mine it, or
    // place a block there), from the camera and window of this frame; none over the bar.
    std::optional<Cell> cell_to_act_on(int px, int py) const;

    bool mining = false;
    int mine_timer = 0;
    Cell mine_pos;
    int cam_x = 0;
    int cam_y = 0;
    // Why the last press on the world did nothing (a tile broken that dropped nothing; with the
    // hints, a block asked for above the world's top row), told in a band just above the bar
    // until the next key press or click, or for a few seconds.
    PassingNotice mining_refusal;
    static constexpr const char* above_sky_refusal = "Nothing can be built above the sky";

  private:
    // What a press is allowed to do on the world: the mouse's mines or places, the mine and
    // place actions one of the two.
    enum class Click { mine_or_place, mine, place };
    void mining_countdown();
    // A press at (px, py) on the world; `by_key`: mining it lasts while a key of mine is held.
    void world_click(int px, int py, Click what = Click::mine_or_place, bool by_key = false);
    // A press of the mine or place action at (x, y): a slot of the bar, else the world there.
    void action_click(int x, int y, Click what, bool by_key);
    // What the actions of a press do: a slot chosen, walking in this frame (into `moving`), a jump
    // asked for, mining or placing, the crafting screen asked for.
    void press(const Event& e, const HeldInput& held, HeldInput& moving);
    // A press that would place asked for a cell above the world's top row: with the hints, a
    // block in hand is told it cannot be built there.
    void above_the_sky();
    // The world; `live` in play, where the pointer hints show (under a menu they do not).
    void draw_world(Canvas& screen, const HeldInput& held, bool live) const;
    // The cracks of the tile being mined and, `live`, the outline of the tile under the pointer.
    void draw_mining_progress(Canvas& screen, const HeldInput& held, bool live) const;

    Game& game_;
    int mine_time_ = 0;  // the frames the tile being mined takes
    Sound mine_sound_ = Sound::mine_tick_soft;
    bool mining_by_key_ = false;   // mining ends when no key of mine is held
    int fall_top_y_ = 0;           // the highest the player has been since it last stood
    int jump_asked_ = 0;           // world frames a jump key's press still asks for a jump in
    bool crafting_asked_ = false;  // the crafting screen opens after this frame
};
