// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How the frame reaches the window: through a GL renderer (ScaledFrame), or drawn on the CPU and
// laid into the window's own surface (WindowSurfaceFrame), which is cheaper wherever GL is
// itself rasterised on the CPU.
enum class Presentation { automatic, gl, software };

// How well a way of showing the frame runs here, as its probe tells before anything is made.
enum class Fit : std::uint8_t {
    cannot,  // it cannot run here at all
    poorly,  // it runs, but another way may cost less (GL rasterised on the CPU)
    well,    // it runs as well as this machine allows
};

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
// The name QUARRYTALE_RENDERER gives a way ("gl", "software"); empty for automatic.
std::string_view presentation_name(Presentation p);

// Whether a GL renderer string (GL_RENDERER) names a rasteriser that runs on the CPU: Mesa's
// llvmpipe, softpipe or its older swrast ("Software Rasterizer").
bool software_rasteriser(std::string_view gl_renderer);

// What the system tells of the GL a window would get, before any of it is loaded.
struct GlSigns {
    // The window is on an X server ...
    bool x11 = false;
    // ... which offers GLX ...
    bool glx = false;
    // ... and a way for GL to reach a graphics card's driver: DRI3, DRI2 or NVIDIA's own GLX.
    // Without one, Mesa's GLX rasterises on the CPU (an X server such as Xvfb).
    bool card = false;
    // LIBGL_ALWAYS_SOFTWARE and GALLIUM_DRIVER, which make Mesa rasterise on the CPU.
    std::string_view always_software;
    std::string_view gallium_driver;
};

// How well GL would run for such a window: not at all (an X server without GLX), poorly (on the
// CPU, as far as the signs tell), or well. Elsewhere than X11 nothing is told before a context is
// made, so it counts as well until its renderer string says otherwise.
Fit gl_fit(const GlSigns& signs);
