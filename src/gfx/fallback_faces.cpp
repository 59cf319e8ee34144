// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/fallback_faces.h"

FallbackFaces::FallbackFaces(int point_size) : point_size_(point_size) {}

TTF_Font* FallbackFaces::face_for(char32_t code_point) {
    if (auto it = by_char_.find(code_point); it != by_char_.end()) return it->second;
    TTF_Font* face = nullptr;
    if (const auto found = finder_.face_for(code_point)) {
        auto key = std::make_pair(found->file, found->index);
        auto it = by_file_.find(key);
        if (it == by_file_.end())
            it = by_file_
                     .emplace(std::move(key),
                              std::unique_ptr<TTF_Font, FontDeleter>(TTF_OpenFontIndex(
                                  found->file.c_str(), point_size_, found->index)))
                     .first;
        if (it->second && TTF_GlyphIsProvided32(it->second.get(), code_point))
            face = it->second.get();
    }
    by_char_.emplace(code_point, face);
    return face;
}
