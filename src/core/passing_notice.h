// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/notice_band.h"
#include "draw/canvas.h"
#include "draw/rect.h"
#include "input/input.h"

// Why the player's last action did nothing (a refused name, a tile that dropped nothing, a
// craft that cannot be made), told once in a notice band: it goes at the player's next action
// (a key press, a click or a gamepad's press) or after `lifetime` frames, whichever comes first.
class PassingNotice {
  public:
    static constexpr int lifetime = 180;  // 3 s at 60 frames a second

    // Shows `text` from this frame on, in place of anything shown.
    void tell(std::string text);
    // An event of this frame: a key press, a click or a gamepad's press ends the notice.
    void take(const Event& event);
    // Ends a frame in which the notice was drawn: counts it off its lifetime.
    void frame_drawn();
    void clear();

    const std::string& text() const { return text_; }
    bool showing() const { return !text_.empty(); }
    int frames_left() const { return frames_left_; }
    // Draws the notice, when there is one, in `band` (cut to it as every notice band is).
    void draw(Canvas& screen, const Rect& band, Color fill, Color ink, const Font& font) const;

  private:
    std::string text_;
    int frames_left_ = 0;
    NoticeBand band_;
};
