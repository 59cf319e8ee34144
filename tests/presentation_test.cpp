// SPDX-License-Identifier: GPL-3.0-or-later
// Which way the frame reaches the window: QUARRYTALE_RENDERER read, and the GL renderers that
// rasterise on the CPU told apart from those of a graphics card.
#include "draw/presentation.h"

#include <gtest/gtest.h>

#include "printers.h"

TEST(Presentation, TheVariableForcesOneWayOrLeavesTheChoiceToTheRenderer) {
    struct Case {
        const char* value;
        Presentation want;
        bool told;
    };
    const Case cases[] = {
        {nullptr, Presentation::automatic, false},
        {"", Presentation::automatic, false},
        {"gl", Presentation::gl, false},
        {"software", Presentation::software, false},
        {"GL", Presentation::automatic, true},
        {"vulkan", Presentation::automatic, true},
        {"soft\nware", Presentation::automatic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const PresentationChoice got = presentation_choice(c.value);
        EXPECT_EQ(got.presentation, c.want);
        EXPECT_EQ(!got.error.empty(), c.told) << got.error;
        if (c.told) {
            EXPECT_NE(got.error.find("QUARRYTALE_RENDERER"), std::string::npos) << got.error;
            // One line, whatever the value holds.
            EXPECT_EQ(got.error.find('\n'), std::string::npos) << got.error;
        }
    }
}

TEST(Presentation, SoftwareRasterisersAreKnownByTheirGlRendererString) {
    for (const char* cpu :
         {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 Software Rasterizer", "swrast"})
        EXPECT_TRUE(software_rasteriser(cpu)) << cpu;
    for (const char* card : {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)",
                             "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                             "NVIDIA GeForce GTX 1060/PCIe/SSE2", "virgl", ""})
        EXPECT_FALSE(software_rasteriser(card)) << card;
}
