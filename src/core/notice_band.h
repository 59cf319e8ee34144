// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "draw/canvas.h"
#include "draw/rect.h"

// One line of text told in a band of its own colour (a failed entry on the start screen, a
// failed autosave on the world screen): the band is filled and the text drawn 10 px in and 3 px
// down, cut to the band's width less 20 px with "..." where it goes on. Measuring text takes
// several renderings, so the cut is made when the text changes, not in every frame.
class NoticeBand {
  public:
    void draw(Canvas& screen, const Rect& band, Color fill, Color ink, const Font& font,
              const std::string& text) const;

  private:
    // The text as last cut to the band, and the text it was cut from.
    mutable std::string fitted_;
    mutable std::string fitted_from_;
};
