// SPDX-License-Identifier: GPL-3.0-or-later
// The inventory bar: which presses it takes and what they select, its upkeep and the order of
// its slots (how it is drawn: hotbar_drawing_test.cpp).
#include "core/hotbar.h"

#include <gtest/gtest.h>

#include "draw/recording_canvas.h"
#include "draw/utf8.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
Hotbar make_bar(ItemCounts items) {
    return Hotbar(std::move(items), {800, 600}, assets().images.item_images);
}
// A bar of `n` distinct items, named "i0", "i1", ... (names no catalogue holds do for the bar).
ItemCounts numbered_items(int n) {
    ItemCounts items;
    for (int i = 0; i < n; ++i) items.add("i" + std::to_string(i), 1);
    return items;
}

std::optional<std::string> item_name(int i) {
    if (i < 0) return std::nullopt;
    return "i" + std::to_string(i);
}
}  // namespace

TEST(Hotbar, TakesEveryPressInsideTheBarAndSelectsTheSlotHit) {
    struct Case {
        const char* what;
        Event event;
        bool taken;
        std::optional<std::string> selected;
    };
    const Case cases[] = {
        {"slot 0, top-left pixel", Event::mouse_down(20, 510), true, "dirt"},
        {"slot 1, bottom-right pixel, right button", Event::mouse_down(153, 573, 3), true, "stone"},
        {"slot 2, middle button", Event::mouse_down(190, 540, 2), true, "wooden_picaxe"},
        {"just right of slot 0", Event::mouse_down(84, 540), true, std::nullopt},
        {"between slots 0 and 1", Event::mouse_down(87, 540), true, std::nullopt},
        {"below the slots", Event::mouse_down(50, 580), true, std::nullopt},
        {"the bar beyond the last slot", Event::mouse_down(600, 540), true, std::nullopt},
        {"the bar's top row", Event::mouse_down(0, 500), true, std::nullopt},
        {"the bar's last pixel", Event::mouse_down(799, 599), true, std::nullopt},
        {"just above the bar", Event::mouse_down(30, 499), false, std::nullopt},
        {"a release on a slot", Event::mouse_up(30, 520), false, std::nullopt},
        {"a key", Event::key_down(Key::e, "e"), false, std::nullopt},
    };
    for (const Case& c : cases) {
        Hotbar bar = make_bar({{"dirt", 3}, {"stone", 1}, {"wooden_picaxe", 1}});
        EXPECT_EQ(bar.handle_event(c.event), c.taken) << c.what;
        EXPECT_EQ(bar.selected_item, c.selected) << c.what;
    }
}

TEST(Hotbar, APressBetweenSlotsKeepsTheSelection) {
    Hotbar bar = make_bar({{"dirt", 3}, {"stone", 1}});
    bar.handle_event(Event::mouse_down(100, 520));
    ASSERT_EQ(bar.selected_item, "stone");
    EXPECT_TRUE(bar.handle_event(Event::mouse_down(87, 520)));
    EXPECT_EQ(bar.selected_item, "stone");
}

TEST(HotbarSelection, ASlotByNumberSelectsAsAClickOnItDoes) {
    // Slot numbers 0-8 (keys 1-9) and out-of-range ones on bars of 0, 1, 5 and 9 items: the slot
    // of an item is selected, any other number leaves the selection as it was.
    for (const int size : {0, 1, 5, 9}) {
        for (int slot = -1; slot <= 9; ++slot) {
            Hotbar bar = make_bar(numbered_items(size));
            bar.selected_item = "before";
            bar.select_slot(slot);
            const bool has = slot >= 0 && slot < size;
            EXPECT_EQ(bar.selected_item, has ? item_name(slot) : "before")
                << "bar of " << size << ", slot " << slot;
            if (!has) continue;
            Hotbar clicked = make_bar(numbered_items(size));
            clicked.handle_event(press_slot(slot));
            EXPECT_EQ(clicked.selected_item, bar.selected_item) << "bar of " << size;
        }
    }
}

TEST(HotbarSelection, StepsWrapRoundTheBar) {
    struct Case {
        int size;
        int selected;  // -1: nothing selected
        int step;
        int expected;  // -1: nothing selected
    };
    const Case cases[] = {
        {0, -1, 1, -1}, {0, -1, -1, -1},                                 // an empty bar: nothing
        {1, -1, 1, 0},  {1, -1, -1, 0},  {1, 0, 1, 0},   {1, 0, -1, 0},  // one slot
        {5, -1, 1, 0},  {5, -1, -1, 4},                 // from nothing: first, last
        {5, 0, 1, 1},   {5, 3, 1, 4},    {5, 4, 1, 0},  // next, wrapping at the end
        {5, 0, -1, 4},  {5, 2, -1, 1},                  // previous, wrapping at the start
        {5, 1, 3, 4},   {5, 1, -3, 3},   {5, 2, 7, 4},  // several notches at once
        {9, 8, 1, 0},   {9, 0, -1, 8},   {9, -1, -1, 8}, {9, 4, 1, 5},
    };
    for (const Case& c : cases) {
        Hotbar bar = make_bar(numbered_items(c.size));
        bar.selected_item = item_name(c.selected);
        bar.select_step(c.step);
        EXPECT_EQ(bar.selected_item, item_name(c.expected))
            << "bar of " << c.size << " from " << c.selected << " by " << c.step;
    }
}

TEST(HotbarSelection, ASelectionWhoseEntryIsGoneStepsAsNoSelection) {
    Hotbar bar = make_bar(numbered_items(5));
    bar.selected_item = "stone_picaxe";  // used up: the selection outlives its entry
    bar.select_step(1);
    EXPECT_EQ(bar.selected_item, "i0");
    bar.selected_item = "stone_picaxe";
    bar.select_step(-1);
    EXPECT_EQ(bar.selected_item, "i4");
}

TEST(HotbarSelection, OnlyTheSlotsTheBarDrawsCanBeSelected) {
    // Slot 11 starts at x 790, the last drawn in 800 pixels; slot 12 and on lie past the end.
    Hotbar bar = make_bar(numbered_items(15));
    EXPECT_EQ(bar.shown_slots(), 12u);
    bar.select_slot(12);
    EXPECT_FALSE(bar.selected_item);
    bar.select_step(-1);
    EXPECT_EQ(bar.selected_item, "i11");
    bar.select_step(1);
    EXPECT_EQ(bar.selected_item, "i0");
}

TEST(Hotbar, UpkeepDerivesTypeAndPowerFromTheSelection) {
    struct Case {
        std::optional<std::string> selected;
        std::optional<ItemType> type;
        int power;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0},
        {"dirt", ItemType::block, 0},
        {"iron", ItemType::block, 0},
        {"wooden_picaxe", ItemType::tool, 1},
        {"stone_picaxe", ItemType::tool, 2},
        {"mystery", std::nullopt, 0},  // a name from an items file that no catalogue holds
    };
    for (const Case& c : cases) {
        Hotbar bar = make_bar({});
        bar.mine_power = 7;  // whatever was there before is replaced
        bar.selected_item = c.selected;
        bar.update_item_type();
        bar.update_mine_power();
        EXPECT_EQ(bar.selected_item_type, c.type) << c.selected.value_or("none");
        EXPECT_EQ(bar.mine_power, c.power) << c.selected.value_or("none");
    }
}

TEST(Hotbar, UpkeepDropsEmptiedEntriesButTheSelectionStaysWithItsPower) {
    Hotbar bar = make_bar({{"dirt", 0}, {"stone_picaxe", 1}, {"wood", -2}, {"stone", 4}});
    bar.selected_item = "stone_picaxe";
    bar.items.set("stone_picaxe", 0);
    bar.update_items();
    bar.update_item_type();
    bar.update_mine_power();
    EXPECT_EQ(bar.items, (ItemCounts{{"stone", 4}}));
    EXPECT_EQ(bar.selected_item, "stone_picaxe");
    EXPECT_EQ(bar.selected_item_type, ItemType::tool);
    EXPECT_EQ(bar.mine_power, 2);
}

TEST(Hotbar, ReinitialisingClearsTheSelectionAndPower) {
    Hotbar bar = make_bar({{"stone_picaxe", 1}});
    bar.handle_event(press_slot(0));
    bar.update_item_type();
    bar.update_mine_power();
    ASSERT_EQ(bar.mine_power, 2);
    bar.reset({{"dirt", 1}}, {800, 600});
    EXPECT_EQ(bar.items, (ItemCounts{{"dirt", 1}}));
    EXPECT_FALSE(bar.selected_item);
    EXPECT_FALSE(bar.selected_item_type);
    EXPECT_EQ(bar.mine_power, 0);
    EXPECT_EQ(bar.rect, (Rect{0, 500, 800, 100}));
}

TEST(ItemCountsOrder, NewEntriesAndReturningEntriesGoToTheEnd) {
    ItemCounts items;
    items.add("dirt", 1);
    items.add("wood", 2);
    items.add("stone", 3);
    items.add("dirt", 5);  // an existing entry keeps its place
    items.set("wood", 9);  // so does one whose count is set
    EXPECT_EQ(names_of(items), (std::vector<std::string>{"dirt", "wood", "stone"}));
    EXPECT_EQ(items.get("dirt"), 6);

    items.remove("dirt");
    items.add("dirt", 1);  // removed and added again: last
    EXPECT_EQ(names_of(items), (std::vector<std::string>{"wood", "stone", "dirt"}));
    EXPECT_EQ(items.get("dirt"), 1);
    EXPECT_EQ(items.get("iron"), 0);
    // Asking for an item's count adds no entry for it.
    EXPECT_EQ(names_of(items), (std::vector<std::string>{"wood", "stone", "dirt"}));

    // The bar's upkeep rebuilds the inventory: the survivors keep their order, and an entry
    // that ran out comes back last.
    Hotbar bar = make_bar(items);
    bar.items.set("wood", 0);
    bar.update_items();
    bar.items.add("wood", 1);
    EXPECT_EQ(names_of(bar.items), (std::vector<std::string>{"stone", "dirt", "wood"}));
}

TEST(ItemCountsOrder, CountsHoldAtTheLimitsOf64Bits) {
    ItemCounts items{{"dirt", INT64_MAX - 1}, {"stone", INT64_MIN + 1}};
    items.add("dirt", 5);
    items.add("stone", -5);
    EXPECT_EQ(items.get("dirt"), INT64_MAX);
    EXPECT_EQ(items.get("stone"), INT64_MIN);
}

TEST(HotbarInTheWorld, APressOnTheBarNeverReachesTheWorldUnderIt) {
    Session s;
    enter_standing(s, R"({"dirt": 2, "stone": 1})");
    const TileGrid before = s.game->world.tilemap.map;
    // Dirt lies under the bar at these points (rows 13 and 16 under the camera): a world
    // click would start mining there. Between slots, beyond them, and on a slot with any
    // button.
    s.frame(
        {Event::mouse_down(87, 540), Event::mouse_down(600, 590), Event::mouse_down(800 - 1, 500)});
    EXPECT_FALSE(s.game->world_screen.mining);
    EXPECT_FALSE(s.game->world.hotbar.selected_item);
    s.frame({press_slot(1, 3)});
    EXPECT_FALSE(s.game->world_screen.mining);
    EXPECT_EQ(s.game->world.hotbar.selected_item, "stone");
    s.frames(60);
    EXPECT_EQ(s.game->world.tilemap.map, before);
    // The same kind of press just above the bar mines.
    s.frame({Event::mouse_down(600, 499)});
    EXPECT_TRUE(s.game->world_screen.mining);
}

TEST(HotbarInTheWorld, ASelectedToolAppliesFromTheNextUpkeep) {
    Session s;
    enter_standing(s, R"({"wooden_picaxe": 1, "stone_picaxe": 1})");
    EXPECT_EQ(s.game->world.hotbar.mine_power, 0);
    s.frame({press_slot(1)});
    EXPECT_EQ(s.game->world.hotbar.selected_item_type, ItemType::tool);
    EXPECT_EQ(s.game->world.hotbar.mine_power, 2);
    s.frame({press_slot(0, 3)});
    EXPECT_EQ(s.game->world.hotbar.mine_power, 1);
}

TEST(HotbarNames, TheSlotUnderThePointerIsNamedOnALabelAboveIt) {
    // Text 10 px a character; the longest text measured is kept.
    std::size_t longest_measured = 0;
    RecordingCanvas canvas({800, 600}, [&](const Font&, std::string_view words) {
        longest_measured = std::max(longest_measured, code_point_count(words));
        return static_cast<int>(code_point_count(words)) * 10;
    });
    const Font& font = assets().small_font;
    const std::string huge(60000, 'a');
    const Hotbar bar = make_bar(
        {{"wooden_picaxe", 1}, {"raw_wood", 2}, {"line\nbreak", 1}, {huge, 1}, {"dirt", 1}});
    struct Case {
        const char* what;
        int slot;
        bool over_tooltip;
        std::string words;  // empty: nothing drawn
    };
    const Case cases[] = {
        {"a tool, by its own words", 0, false, "wooden pickaxe"},
        {"a block, its '_' a space", 1, false, "raw wood"},
        {"above the Left Ctrl tooltip", 1, true, "raw wood"},
        {"a control shown as ?", 2, false, "line?break"},
        // 792 px hold 79 characters with the dots.
        {"a name far too long, cut to the bar", 3, false, std::string(76, 'a') + "..."},
        {"no slot", -1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas.clear();
        longest_measured = 0;
        const Rect s =
            c.slot < 0 ? Rect{500, 520, 1, 1} : bar.slot(static_cast<std::size_t>(c.slot));
        bar.draw_name(canvas, font, s.x + 5, s.y + 5, c.over_tooltip);
        const std::vector<DrawCall> texts = canvas.texts();
        if (c.words.empty()) {
            EXPECT_TRUE(canvas.calls().empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].words, c.words);
        // The label: the words' width and 4 px each side, centred on the slot within the bar, its
        // bottom on the slot's top (or the tooltip's).
        const auto& calls = canvas.calls();
        ASSERT_EQ(calls.size(), 2u);
        const Rect label = calls[0].rect;
        EXPECT_EQ(calls[0].kind, DrawCall::Kind::fill_layer);
        EXPECT_EQ(label.w, static_cast<int>(code_point_count(c.words)) * 10 + 8);
        EXPECT_EQ(label.bottom(), s.y - (c.over_tooltip ? Hotbar::tooltip_height : 0));
        EXPECT_GE(label.x, 0);
        EXPECT_LE(label.right(), 800);
        if (label.x > 0 && label.right() < 800) {
            EXPECT_LE(std::abs(label.x + label.w / 2 - (s.x + s.w / 2)), 1);
        }
        EXPECT_EQ(texts[0].rect.x, label.x + 4);
        EXPECT_LE(longest_measured, Hotbar::longest_name + 3) << "measured past the cut";
    }
}

TEST(HotbarNames, ASlotIsOnlyOneTheBarDraws) {
    const Hotbar bar = make_bar(numbered_items(20));
    ASSERT_EQ(bar.shown_slots(), 12u);
    EXPECT_EQ(bar.slot_at(bar.slot(11).x + 1, bar.slot(11).y + 1), std::optional<std::size_t>(11));
    EXPECT_EQ(bar.slot_at(bar.slot(0).right(), bar.slot(0).y + 1), std::nullopt) << "between two";
    EXPECT_EQ(bar.slot_at(bar.slot(0).x + 1, bar.slot(0).y - 1), std::nullopt) << "above the bar";
    // The 12th, cut by the window's edge, is one; a 13th, wholly past it, is none.
    EXPECT_EQ(bar.slot_at(799, bar.slot(0).y + 1), std::optional<std::size_t>(11));
    EXPECT_EQ(bar.slot_at(bar.slot(12).x + 1, bar.slot(0).y + 1), std::nullopt);
}
