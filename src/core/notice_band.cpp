// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/notice_band.h"

#include "core/text.h"

void NoticeBand::draw(Canvas& screen, const Rect& band, Color fill, Color ink, const Font& font,
                      const std::string& text) const {
    screen.fill_rect(band, fill);
    if (text != fitted_from_) {
        const auto width_of = [&](std::string_view s) { return screen.text_width(font, s); };
        fitted_ = fit_text(text, band.w - 20, width_of);
        fitted_from_ = text;
    }
    screen.text(font, fitted_, ink, band.x + 10, band.y + 3);
}
