// SPDX-License-Identifier: GPL-3.0-or-later
// What the screens hand a canvas, read from the recording canvas with no drawing library: the
// bar's pictures, counts and outlines slot by slot, and the start screen's notice in its band,
// cut to the band's width by the canvas's own measure.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/hotbar.h"
#include "core/start_menu.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
const RecordingCanvas& recorded(const std::unique_ptr<Canvas>& c) {
    return dynamic_cast<const RecordingCanvas&>(*c);
}
constexpr Color white{255, 255, 255};
constexpr Color grey{150, 150, 150};
}  // namespace

TEST(RecordedHotbar, EachSlotDrawsItsItemsPictureCountAndOutlineInTheItemsOrder) {
    Hotbar bar({{"dirt", 3}, {"mystery", 1}, {"stone", 12}}, {800, 600},
               assets().images.item_images);
    bar.handle_event(press_slot(2));
    HeldInput held;
    held.left_ctrl = true;
    held.mouse_x = 20 + 70 * 2 + 5;
    held.mouse_y = 515;
    auto c = make_canvas();
    bar.draw(*c, assets().font, assets().small_font, held);
    const auto& calls = recorded(c).calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().kind, DrawCall::Kind::fill_layer);
    EXPECT_EQ(calls.front().rect, (Rect{0, 500, 800, 100}));
    EXPECT_EQ(calls.front().opacity, 200);

    const auto& images = assets().images.item_images;
    const Image placeholder = make_placeholder(64, 64);
    const char* names[] = {"dirt", "mystery", "stone"};
    const char* counts[] = {"3", "1", "12"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const Rect slot{20 + 70 * i, 510, 64, 64};
        const auto picture = top_call_at(recorded(c), slot.x + 32, slot.y + 10);
        ASSERT_TRUE(picture && picture->kind == DrawCall::Kind::image);
        EXPECT_EQ(picture->rect, slot);
        if (const Image* own = images.find(names[i]))
            EXPECT_EQ(picture->image, own);
        else
            EXPECT_TRUE(same_pixels(*picture->image, placeholder));
        // The count, in the large font, white, twenty pixels down from the slot's corner.
        const auto texts = recorded(c).texts();
        const auto count = std::find_if(texts.begin(), texts.end(), [&](const DrawCall& t) {
            return t.rect.x == slot.x && t.rect.y == slot.y + 20;
        });
        ASSERT_NE(count, texts.end());
        EXPECT_EQ(count->words, counts[i]);
        EXPECT_EQ(count->font, &assets().font);
        EXPECT_EQ(count->colour, white);
        // Grey, and white over it for the selected slot.
        std::vector<Color> rings;
        for (const DrawCall& d : calls)
            if (d.kind == DrawCall::Kind::outline && d.rect == slot) {
                EXPECT_EQ(d.thickness, 3);
                rings.push_back(d.colour);
            }
        const std::vector<Color> expected =
            i == 2 ? std::vector<Color>{grey, white} : std::vector<Color>{grey};
        EXPECT_EQ(rings, expected);
    }
    // The tooltip of the slot under the pointer: type and power, small and black, above it.
    const auto texts = recorded(c).texts();
    ASSERT_GE(texts.size(), 2u);
    const DrawCall& type = texts[texts.size() - 2];
    const DrawCall& power = texts.back();
    EXPECT_EQ(type.words, "block");
    EXPECT_EQ(power.words, "0");
    for (const DrawCall* t : {&type, &power}) {
        EXPECT_EQ(t->font, &assets().small_font);
        EXPECT_EQ(t->colour, (Color{0, 0, 0}));
        EXPECT_EQ(t->rect.x, 20 + 70 * 2 + 3);
    }
    EXPECT_EQ(type.rect.y, 510 - 45);
    EXPECT_EQ(power.rect.y, 510 - 20);
}

TEST(RecordedNotice, AFailedEntryIsToldInTheBandInTheSmallFontCutToItsWidth) {
    // A reason that fits in the band, and a name far too long for it.
    struct Case {
        std::string name;
        const char* text;
        bool cut;
    };
    const Case cases[] = {{"bad", "[]", false}, {std::string(90, 'W'), "not json", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s([&](const TempDir& d) { d.write("worlds/" + c.name + ".json", c.text); });
        s.frame();
        EXPECT_TRUE(s.recording().texts().size() >= 2u);  // the button and the line
        const HeldInput hold = left_held_at(400, 130);
        testing::internal::CaptureStderr();
        s.frame({}, hold);
        s.frame({}, hold);
        testing::internal::GetCapturedStderr();
        ASSERT_FALSE(s.game->world.name);
        const Rect band = StartMenu::notice_rect(Game::screen_size);
        const auto texts = s.recording().texts();
        const auto notice = std::find_if(texts.begin(), texts.end(), [&](const DrawCall& t) {
            return band.contains(t.rect.x, t.rect.y);
        });
        ASSERT_NE(notice, texts.end());
        EXPECT_EQ(notice->font, &assets().small_font);
        EXPECT_EQ(notice->rect.x, band.x + 10);
        EXPECT_EQ(notice->rect.y, band.y + 3);
        const std::string& told = s.game->start.menu.notice;
        EXPECT_EQ(told.rfind("\"" + c.name + "\": ", 0), 0u) << told;
        if (c.cut) {
            EXPECT_LE(notice->rect.w, band.w - 20);
            ASSERT_GE(notice->words.size(), 3u);
            EXPECT_EQ(notice->words.substr(notice->words.size() - 3), "...");
            EXPECT_EQ(told.rfind(notice->words.substr(0, notice->words.size() - 3), 0), 0u);
        } else {
            EXPECT_EQ(notice->words, told);
        }
        // The band is laid under the notice, over the list.
        const auto band_fill =
            std::find_if(s.recording().calls().begin(), s.recording().calls().end(),
                         [&](const DrawCall& d) { return d.rect == band; });
        ASSERT_NE(band_fill, s.recording().calls().end());
        EXPECT_EQ(band_fill->kind, DrawCall::Kind::fill_rect);
    }
}
