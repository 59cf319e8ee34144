// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "draw/canvas.h"

// The texts of a screen cut to their widths with fit_text ("..." at the end of what does not
// fit), each measured once per font, text and width and kept: a screen of fixed words measures
// nothing in a frame that draws what it drew before.
class FittedTexts {
  public:
    const std::string& get(const Canvas& screen, const Font& font, std::string_view words,
                           int width);

  private:
    std::map<std::tuple<const Font*, std::string, int>, std::string, std::less<>> cut_;
};
