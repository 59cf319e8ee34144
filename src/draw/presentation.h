// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// How the frame reaches the window: through a GL renderer (ScaledFrame), or drawn on the CPU and
// laid into the window's own surface (WindowSurfaceFrame), which is cheaper wherever GL is
// itself rasterised on the CPU.
enum class Presentation { automatic, gl, software };

// The environment variable that forces one way, for players and tests.
inline constexpr const char* presentation_variable = "QUARRYTALE_RENDERER";

struct PresentationChoice {
    Presentation presentation = Presentation::automatic;
    // Why the value was not taken, one line; empty when it was (or there was none).
    std::string error;
};

// QUARRYTALE_RENDERER's value: "gl" or "software"; unset or empty chooses by the renderer, and so
// does any other value, with a line telling why.
PresentationChoice presentation_choice(const char* value);

// Whether a GL renderer string (GL_RENDERER) names a rasteriser that runs on the CPU: Mesa's
// llvmpipe, softpipe or its older swrast ("Software Rasterizer").
bool software_rasteriser(std::string_view gl_renderer);
