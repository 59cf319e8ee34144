// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include "draw/presentation.h"

// What the X server and the environment tell of the GL the window would get (gl_fit's signs),
// read without loading any of GL: one request for the server's extensions.
GlSigns gl_signs(SDL_Window* window);
