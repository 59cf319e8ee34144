// SPDX-License-Identifier: GPL-3.0-or-later
// A picture that cannot be read is named by the whole path the game looked at, whichever folder
// the game was started from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/image_loader.h"
#include "core/item_settings.h"
#include "core/tile_catalogue.h"
#include "files/posix_files.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

TEST(ImagePaths, AMissingOrBrokenPictureIsNamedByItsWholePath) {
    struct Case {
        std::string file;
        bool broken;  // there but not a picture, rather than missing
    };
    // The icon and the gamepad's cursor, then every tile's, every tool's and every mark's
    // picture, both missing and broken.
    std::vector<Case> cases = {{"icon.png", false},
                               {"icon.png", true},
                               {"pad_cursor.png", false},
                               {"pad_cursor.png", true}};
    for (std::size_t id = 1; id < tile_names.size(); ++id)
        for (const bool broken : {false, true})
            cases.push_back({"tiles/" + std::string(tile_names[id]) + ".png", broken});
    for (std::string_view tool : tool_names)
        for (const bool broken : {false, true})
            cases.push_back({"items/tools/" + std::string(tool) + ".png", broken});
    for (const std::string& mark : mark_names())
        for (const bool broken : {false, true}) cases.push_back({"marks/" + mark + ".png", broken});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.broken ? " broken" : " missing"));
        TempDir d;
        std::filesystem::copy("assets/images", d.path() / "images",
                              std::filesystem::copy_options::recursive);
        const auto file = d.path() / "images" / c.file;
        if (c.broken)
            d.write("images/" + c.file, "not a picture");
        else
            std::filesystem::remove(file);
        // Looked for from a relative folder, as the game does.
        const auto here = std::filesystem::current_path();
        std::filesystem::current_path(d.path());
        std::string error;
        PosixFiles files;
        const auto images =
            load_game_images("images", checked_picture_reader(files, decode_png), error);
        std::filesystem::current_path(here);
        EXPECT_FALSE(images);
        const std::string whole = std::filesystem::weakly_canonical(file).string();
        EXPECT_EQ(error.rfind(whole + ": ", 0), 0u) << error << " does not begin with " << whole;
    }
}

// Every tile but air and every tool of the content table has its picture in assets/images, and
// the game loads each as the picture of its tile and of its item.
TEST(ImagePaths, EveryTileAndToolOfTheTableHasItsPicture) {
    for (std::size_t id = 1; id < tile_names.size(); ++id) {
        const std::string name(tile_names[id]);
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::is_regular_file("assets/images/tiles/" + name + ".png"));
        EXPECT_NE(assets().images.tile_images.find(name), nullptr);
    }
    for (std::string_view tool : tool_names)
        EXPECT_TRUE(std::filesystem::is_regular_file("assets/images/items/tools/" +
                                                     std::string(tool) + ".png"))
            << tool;
    EXPECT_EQ(assets().images.item_images.size(), item_names.size());
    for (std::string_view item : item_names)
        EXPECT_NE(assets().images.item_images.find(item), nullptr) << item;
}

// The marks over the world: a picture for each stage of the cracks, at a tile's size on the
// screen, and the muted mark, each loaded under its name.
TEST(ImagePaths, EveryMarkHasItsPicture) {
    const std::vector<std::string> names = mark_names();
    ASSERT_EQ(names.size(), static_cast<std::size_t>(crack_stages) + 1);
    EXPECT_EQ(assets().images.mark_images.size(), names.size());
    for (const std::string& name : names) {
        EXPECT_TRUE(std::filesystem::is_regular_file("assets/images/marks/" + name + ".png"))
            << name;
        const Image* img = assets().images.mark_images.find(name);
        ASSERT_NE(img, nullptr) << name;
        if (name.starts_with("crack_")) {
            EXPECT_EQ(img->width(), Game::tile_size) << name;
            EXPECT_EQ(img->height(), Game::tile_size) << name;
        }
    }
}
