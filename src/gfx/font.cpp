// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/font.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> next_font_id{1};
}

Font::Font(const std::string& path, int size)
    : font_(TTF_OpenFont(path.c_str(), size)), id_(next_font_id++), size_(size) {}

FallbackFaces& Font::fallbacks() const {
    if (!fallbacks_) fallbacks_ = std::make_shared<FallbackFaces>(size_);
    return *fallbacks_;
}

TtfLibrary::TtfLibrary() : ok_(TTF_Init() == 0) {}

TtfLibrary::~TtfLibrary() {
    if (ok_) TTF_Quit();
}
