// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "draw/image.h"

// The picture decoder of the null back end: reads no file and needs no library. For any path it
// makes an opaque 16 × 16 picture of one colour taken from the path's text, so that pictures of
// different files differ and the same file gives the same picture in every run. It has the shape
// load_game_images asks of a reader; `error` is left alone, since it never fails.
std::optional<Image> plain_image(const std::filesystem::path& path, std::string& error);
