// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/sound_cues.h"  // Sound, sound_names, sound_count, sound_name

// A held button strikes the tile it mines once when pressed and every mine_stroke_frames world
// frames after, until the tile breaks (no stroke in the frame it breaks: the break is heard).
inline constexpr int mine_stroke_frames = 10;

// Falls shorter than this (walking down one step is 32 pixels) land without a sound.
inline constexpr int land_min_fall = 48;
