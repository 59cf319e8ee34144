// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL_ttf.h>

#include <memory>

// Closes an SDL_ttf face: what owns one (a Font, the fallback faces) holds it in a
// std::unique_ptr<TTF_Font, FontDeleter>.
struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
