// SPDX-License-Identifier: GPL-3.0-or-later
// Which way the frame reaches the window: QUARRYTALE_RENDERER read, the GL renderers that
// rasterise on the CPU told apart from those of a graphics card, GL judged before it is loaded,
// and the choice from the list of ways, on fake probes and makes.
#include "draw/presentation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "draw/presenter_list.h"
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

TEST(Presentation, GlIsJudgedByWhatTheSystemTellsBeforeAnyOfItIsLoaded) {
    struct Case {
        const char* what;
        GlSigns signs;
        Fit want;
    };
    const Case cases[] = {
        {"an X server with DRI3", {true, true, true, "", ""}, Fit::well},
        {"an X server with GLX alone (Xvfb)", {true, true, false, "", ""}, Fit::poorly},
        {"an X server without GLX", {true, false, false, "", ""}, Fit::cannot},
        {"no GLX, whatever Mesa is told", {true, false, true, "1", "llvmpipe"}, Fit::cannot},
        {"DRI3, Mesa told to rasterise on the CPU", {true, true, true, "1", ""}, Fit::poorly},
        {"... in words", {true, true, true, "TRUE", ""}, Fit::poorly},
        {"... yes", {true, true, true, "yes", ""}, Fit::poorly},
        {"... told not to", {true, true, true, "0", ""}, Fit::well},
        {"... told nothing Mesa reads", {true, true, true, "maybe", ""}, Fit::well},
        {"DRI3, llvmpipe as Gallium's driver", {true, true, true, "", "llvmpipe"}, Fit::poorly},
        {"DRI3, softpipe", {true, true, true, "", "SoftPipe"}, Fit::poorly},
        {"DRI3, a card's Gallium driver", {true, true, true, "", "radeonsi"}, Fit::well},
        {"not X11: told by the renderer once made", {false, false, false, "", ""}, Fit::well},
        {"not X11, Mesa told to rasterise on the CPU", {false, false, false, "y", ""}, Fit::poorly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gl_fit(c.signs), c.want);
    }
}

namespace {
// A way of showing the frame that only records what was asked of it.
struct Fake {
    std::size_t id;
};
struct FakeWay {
    const char* name;
    Fit probed;  // what its probe says
    bool makes;  // whether its make gives one
    Fit made;    // how well the one made runs
};
struct Asked {
    std::vector<std::size_t> probes, makes;
};
std::vector<PresenterEntry<Fake>> fake_list(const std::vector<FakeWay>& ways, Asked& asked) {
    std::vector<PresenterEntry<Fake>> list;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        const FakeWay w = ways[i];
        list.push_back({w.name,
                        [i, w, &asked] {
                            asked.probes.push_back(i);
                            return w.probed;
                        },
                        [i, w, &asked] {
                            asked.makes.push_back(i);
                            Making<Fake> m;
                            if (w.makes) m.made = std::make_unique<Fake>(Fake{i});
                            m.fit = w.made;
                            return m;
                        }});
    }
    return list;
}
}  // namespace

TEST(Presentation, TheListIsTriedInOrderTheWayAskedForFirstAndEachMadeOnce) {
    constexpr Fit cannot = Fit::cannot, poorly = Fit::poorly, well = Fit::well;
    constexpr std::size_t none = 99;
    struct Case {
        const char* what;
        std::vector<FakeWay> ways;
        const char* asked;
        std::size_t chosen;
        std::vector<std::size_t> probes, makes;
    };
    // As the game's list: GL, the window's surface, SDL's software renderer.
    const auto game = [](Fit gl_probe, Fit gl_made, Fit surface) {
        return std::vector<FakeWay>{{"gl", gl_probe, true, gl_made},
                                    {"software", surface, surface != Fit::cannot, well},
                                    {"", poorly, true, poorly}};
    };
    const Case cases[] = {
        {"a graphics card: GL, nothing else probed", game(well, well, well), "", 0, {0}, {0}},
        {"GL on the CPU by the signs (Xvfb): the surface, GL never made",
         game(poorly, poorly, well),
         "",
         1,
         {0, 1},
         {1}},
        {"no GL: the surface", game(cannot, cannot, well), "", 1, {0, 1}, {1}},
        {"GL that shows it is on the CPU once made: kept aside, the surface taken",
         game(well, poorly, well),
         "",
         1,
         {0, 1},
         {0, 1}},
        {"... and with no surface either (Wayland): the GL made, not made again",
         game(well, poorly, cannot),
         "",
         0,
         {0, 1, 2},
         {0}},
        {"GL on the CPU by the signs, no surface: GL before SDL's software renderer",
         game(poorly, poorly, cannot),
         "",
         0,
         {0, 1, 2},
         {0}},
        {"asked for gl on the CPU: gl", game(poorly, poorly, well), "gl", 0, {0}, {0}},
        {"asked for software on a card: the surface",
         game(well, well, well),
         "software",
         1,
         {1},
         {1}},
        {"asked for software with no surface: the choice as unasked",
         game(well, well, cannot),
         "software",
         0,
         {1, 0},
         {0}},
        {"asked for gl with no GL at all: the surface",
         game(cannot, cannot, well),
         "gl",
         1,
         {0, 1},
         {1}},
        {"a name no way has: as unasked", game(poorly, poorly, well), "vulkan", 1, {0, 1}, {1}},
        {"a way that runs well but cannot be made: the next",
         {{"a", well, false, well}, {"b", well, true, well}},
         "",
         1,
         {0, 1},
         {0, 1}},
        {"the one asked for cannot be made: the list, without it again",
         {{"a", well, true, well}, {"b", poorly, false, poorly}},
         "b",
         0,
         {1, 0},
         {1, 0}},
        {"one that runs poorly before the one kept aside is taken before it",
         {{"a", poorly, true, poorly}, {"b", well, true, poorly}, {"c", cannot, true, well}},
         "",
         0,
         {0, 1, 2},
         {1, 0}},
        {"... but when it cannot be made, the one kept aside",
         {{"a", poorly, false, poorly}, {"b", well, true, poorly}, {"c", poorly, true, poorly}},
         "",
         1,
         {0, 1, 2},
         {1, 0}},
        {"none can run",
         {{"gl", cannot, true, well}, {"software", cannot, true, well}},
         "gl",
         none,
         {0, 1},
         {}},
        {"none can be made",
         {{"a", well, false, well}, {"b", poorly, false, poorly}},
         "",
         none,
         {0, 1},
         {0, 1}},
        {"an empty list", {}, "gl", none, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Asked asked;
        const auto list = fake_list(c.ways, asked);
        const Chosen<Fake> got = choose_presenter(list, c.asked);
        if (c.chosen == none) {
            EXPECT_FALSE(got.made);
            EXPECT_EQ(got.index, list.size());
        } else {
            ASSERT_TRUE(got.made);
            EXPECT_EQ(got.made->id, c.chosen);
            EXPECT_EQ(got.index, c.chosen);
        }
        EXPECT_EQ(asked.probes, c.probes);
        EXPECT_EQ(asked.makes, c.makes);
    }
}
