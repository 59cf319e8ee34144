// The inventory bar: which presses it takes and what they select, its upkeep, the order of its
// slots, and how it is drawn (bar, pictures, counts, outlines and the Left Ctrl tooltip).
#include "core/hotbar.h"

#include <gtest/gtest.h>

#include "support.h"

using namespace qt_test;

namespace {
constexpr Rgb grey{150, 150, 150};
constexpr Rgb white{255, 255, 255};
const Rgb bar_over_sky = blend({150, 100, 40}, 200, sky);
const Rgb tooltip_over_sky = blend({150, 100, 40}, 210, sky);

Hotbar make_bar(ItemCounts items) {
    return Hotbar(std::move(items), {800, 600}, assets().images.item_images);
}

bool is_white(const Rgb& p) {
    return near(p, white, 8);
}
bool is_dark(const Rgb& p) {
    return p.r + p.g + p.b < 120;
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
    const TileGrid before = s.game->tilemap.map;
    // Dirt lies under the bar at these points (rows 13 and 16 under the camera): a world
    // click would start mining there. Between slots, beyond them, and on a slot with any
    // button.
    s.frame(
        {Event::mouse_down(87, 540), Event::mouse_down(600, 590), Event::mouse_down(800 - 1, 500)});
    EXPECT_FALSE(s.game->mineing);
    EXPECT_FALSE(s.game->hotbar.selected_item);
    s.frame({press_slot(1, 3)});
    EXPECT_FALSE(s.game->mineing);
    EXPECT_EQ(s.game->hotbar.selected_item, "stone");
    s.frames(60);
    EXPECT_EQ(s.game->tilemap.map, before);
    // The same kind of press just above the bar mines.
    s.frame({Event::mouse_down(600, 499)});
    EXPECT_TRUE(s.game->mineing);
}

TEST(HotbarInTheWorld, ASelectedToolAppliesFromTheNextUpkeep) {
    Session s;
    enter_standing(s, R"({"wooden_picaxe": 1, "stone_picaxe": 1})");
    EXPECT_EQ(s.game->hotbar.mine_power, 0);
    s.frame({press_slot(1)});
    EXPECT_EQ(s.game->hotbar.selected_item_type, ItemType::tool);
    EXPECT_EQ(s.game->hotbar.mine_power, 2);
    s.frame({press_slot(0, 3)});
    EXPECT_EQ(s.game->hotbar.mine_power, 1);
}

// ---- Drawing --------------------------------------------------------------------------------

class HotbarDrawing : public ::testing::Test {
  protected:
    void draw(const Hotbar& bar, const HeldInput& held = {}) {
        canvas->fill({90, 150, 250});
        bar.draw(*canvas, assets().font, assets().small_font, held);
    }
    static Rect slot(int i) { return {20 + 70 * i, 510, 64, 64}; }
    const Image& picture(const char* name) const { return *assets().images.item_images.find(name); }

    std::unique_ptr<SdlCanvas> canvas = offscreen();
};

TEST_F(HotbarDrawing, AnEmptyInventoryDrawsTheBareBlendedBar) {
    const Hotbar bar = make_bar({});
    draw(bar);
    for (auto [x, y] : {std::pair{0, 500}, {799, 599}, {20, 510}, {400, 550}, {799, 500}, {0, 599}})
        EXPECT_TRUE(near(pixel(*canvas, x, y), bar_over_sky, 1))
            << x << "," << y << " " << pixel(*canvas, x, y) << " expected " << bar_over_sky;
    EXPECT_EQ(count_pixels(*canvas, {0, 500, 800, 100},
                           [](const Rgb& p) { return !near(p, bar_over_sky, 1); }),
              0);
    EXPECT_EQ(pixel(*canvas, 0, 499), sky);
    EXPECT_EQ(pixel(*canvas, 799, 499), sky);
}

TEST_F(HotbarDrawing, SlotsShowPicturesInsideGreyOutlinesAndTheSelectionInWhite) {
    Hotbar bar = make_bar({{"dirt", 3}, {"stone_picaxe", 1}, {"stone", 12}});
    bar.handle_event(press_slot(1));
    draw(bar);
    const char* names[] = {"dirt", "stone_picaxe", "stone"};
    for (int i = 0; i < 3; ++i) {
        const Rect s = slot(i);
        const Rgb ring = i == 1 ? white : grey;
        // The outline is 3 pixels wide and lies inside the slot square, on all four sides.
        for (int d = 0; d < 3; ++d) {
            for (int t : {d, 31, 63 - d}) {
                EXPECT_EQ(pixel(*canvas, s.x + d, s.y + t), ring)
                    << "slot " << i << " left " << d << "," << t;
                EXPECT_EQ(pixel(*canvas, s.x + 63 - d, s.y + t), ring)
                    << "slot " << i << " right " << d << "," << t;
                EXPECT_EQ(pixel(*canvas, s.x + t, s.y + d), ring)
                    << "slot " << i << " top " << d << "," << t;
                EXPECT_EQ(pixel(*canvas, s.x + t, s.y + 63 - d), ring)
                    << "slot " << i << " bottom " << d << "," << t;
            }
        }
        // Just outside the square is bar.
        for (auto [x, y] : {std::pair{s.x - 1, s.y + 30},
                            {s.x + 64, s.y + 30},
                            {s.x + 30, s.y - 1},
                            {s.x + 30, s.y + 64}})
            EXPECT_TRUE(near(pixel(*canvas, x, y), bar_over_sky, 1))
                << "slot " << i << " at " << x << "," << y;
        // Inside the outline, above the count, the picture shows as drawn at the slot's corner.
        int compared = 0;
        EXPECT_EQ(image_mismatches(*canvas, picture(names[i]), s.x, s.y, {3, 3, 58, 17}, &compared),
                  0)
            << names[i];
        EXPECT_GT(compared, 0) << names[i];
    }
    // Nothing is drawn where a fourth slot would be.
    EXPECT_TRUE(near(pixel(*canvas, slot(3).x, slot(3).y), bar_over_sky, 1));
}

TEST_F(HotbarDrawing, CountsAreWhiteTextFromTheSlotsLeftEdgeTwentyPixelsDown) {
    const Hotbar bar = make_bar({{"dirt", 3}, {"stone", 47}});
    draw(bar);
    for (int i = 0; i < 2; ++i) {
        const Rect s = slot(i);
        const Image& img = picture(i == 0 ? "dirt" : "stone");
        // White pixels the picture does not have, inside the outline.
        auto added_white = [&](const Rect& area) {
            int n = 0;
            for (int y = area.y; y < area.bottom(); ++y)
                for (int x = area.x; x < area.right(); ++x)
                    if (is_white(pixel(*canvas, x, y)) &&
                        !is_white(rgb(img.pixel(x - s.x, y - s.y))))
                        ++n;
            return n;
        };
        EXPECT_GT(added_white({s.x + 3, s.y + 20, 40, 41}), 20) << "slot " << i;
        EXPECT_EQ(added_white({s.x + 3, s.y + 3, 58, 17}), 0)
            << "slot " << i << ": text above y + 20";
        EXPECT_EQ(added_white({s.x + 45, s.y + 3, 16, 58}), 0)
            << "slot " << i << ": text too far right";
    }
}

TEST_F(HotbarDrawing, LeftCtrlOverASlotShowsItsTooltipAboveIt) {
    const Hotbar bar = make_bar({{"dirt", 3}, {"stone_picaxe", 1}});
    HeldInput held;
    held.left_ctrl = true;
    held.mouse_x = slot(1).x + 10;
    held.mouse_y = slot(1).y + 50;
    draw(bar, held);
    const Rect tip{slot(1).x, slot(1).y - 48, 64, 48};
    // The layer's corners (text lies well inside it); its lowest 10 rows lie over the bar.
    const Rgb tooltip_over_bar = blend({150, 100, 40}, 210, bar_over_sky);
    for (auto [x, y, under] : {std::tuple{tip.x, tip.y, tooltip_over_sky},
                               {tip.right() - 1, tip.y, tooltip_over_sky},
                               {tip.right() - 1, 499, tooltip_over_sky},
                               {tip.right() - 1, 500, tooltip_over_bar},
                               {tip.right() - 1, tip.bottom() - 1, tooltip_over_bar}})
        EXPECT_TRUE(near(pixel(*canvas, x, y), under, 2))
            << x << "," << y << " " << pixel(*canvas, x, y) << " expected " << under;
    EXPECT_EQ(pixel(*canvas, tip.right() - 1, tip.bottom()),
              grey);  // the slot's outline, below the layer
    // Only sky around it.
    for (auto [x, y] :
         {std::pair{tip.x - 1, tip.y}, {tip.right(), tip.y + 10}, {tip.x + 10, tip.y - 1}})
        EXPECT_EQ(pixel(*canvas, x, y), sky) << x << "," << y;
    // Black text: the type on the upper line, the power on the lower one.
    EXPECT_GT(count_pixels(*canvas, {tip.x + 3, tip.y + 3, 61, 22}, is_dark), 10);
    EXPECT_GT(count_pixels(*canvas, {tip.x + 3, tip.y + 28, 30, 20}, is_dark), 5);
    EXPECT_GT(count_pixels(*canvas, tip, [](const Rgb& p) { return p.r + p.g + p.b < 30; }), 0)
        << "no black";
    // No tooltip over the other slot.
    EXPECT_EQ(count_pixels(*canvas, {slot(0).x, slot(0).y - 48, 64, 38},
                           [](const Rgb& p) { return p != sky; }),
              0);
    EXPECT_TRUE(near(pixel(*canvas, slot(0).x + 30, 505), bar_over_sky, 1));
}

TEST_F(HotbarDrawing, NoTooltipWithoutLeftCtrlOrAwayFromTheSlots) {
    const Hotbar bar = make_bar({{"dirt", 3}, {"stone_picaxe", 1}});
    HeldInput over_slot;
    over_slot.mouse_x = slot(1).x + 10;
    over_slot.mouse_y = slot(1).y + 10;
    HeldInput ctrl_between = over_slot;
    ctrl_between.left_ctrl = true;
    ctrl_between.mouse_x = slot(1).x - 3;
    HeldInput ctrl_above = over_slot;
    ctrl_above.left_ctrl = true;
    ctrl_above.mouse_y = slot(1).y - 20;  // over where the tooltip would be
    for (const HeldInput& held : {over_slot, ctrl_between, ctrl_above}) {
        draw(bar, held);
        EXPECT_EQ(count_pixels(*canvas, {0, 0, 800, 500}, [](const Rgb& p) { return p != sky; }), 0)
            << held.left_ctrl << " " << held.mouse_x << "," << held.mouse_y;
    }
}

TEST_F(HotbarDrawing, AnItemNoCatalogueHoldsGetsAPlaceholderAndAToolTipOfNone) {
    Hotbar bar = make_bar({{"mystery", 2}, {"dirt", 1}});
    bar.handle_event(press_slot(0));
    bar.update_item_type();
    bar.update_mine_power();
    EXPECT_FALSE(bar.selected_item_type);
    EXPECT_EQ(bar.mine_power, 0);
    HeldInput held;
    held.left_ctrl = true;
    held.mouse_x = slot(0).x + 5;
    held.mouse_y = slot(0).y + 5;
    draw(bar, held);
    const Image placeholder = make_placeholder(64, 64);
    EXPECT_EQ(image_mismatches(*canvas, placeholder, slot(0).x, slot(0).y, {3, 3, 58, 17}), 0);
    EXPECT_EQ(pixel(*canvas, slot(0).x, slot(0).y), white);  // selected
    EXPECT_EQ(image_mismatches(*canvas, picture("dirt"), slot(1).x, slot(1).y, {3, 3, 58, 17}), 0);
    EXPECT_GT(count_pixels(*canvas, {slot(0).x + 3, slot(0).y - 45, 61, 22}, is_dark), 10);
}
