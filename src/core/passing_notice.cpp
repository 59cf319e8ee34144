// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/passing_notice.h"

void PassingNotice::tell(std::string text) {
    text_ = std::move(text);
    frames_left_ = text_.empty() ? 0 : lifetime;
}

void PassingNotice::take(const Event& event) {
    if (event.type == Event::Type::key_down || event.type == Event::Type::mouse_down ||
        event.type == Event::Type::pad_down)
        clear();
}

void PassingNotice::frame_drawn() {
    if (frames_left_ > 0 && --frames_left_ == 0) text_.clear();
}

void PassingNotice::clear() {
    text_.clear();
    frames_left_ = 0;
}

void PassingNotice::draw(Canvas& screen, const Rect& band, Color fill, Color ink,
                         const Font& font) const {
    if (text_.empty()) return;
    band_.draw(screen, band, fill, ink, font, text_);
}
