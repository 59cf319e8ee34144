// SPDX-License-Identifier: GPL-3.0-or-later
// A picture that cannot be read is named by the whole path the game looked at, whichever folder
// the game was started from.
#include <gtest/gtest.h>

#include "core/image_loader.h"
#include "files/posix_files.h"
#include "sdl_support.h"

using namespace qt_test;

TEST(ImagePaths, AMissingOrBrokenPictureIsNamedByItsWholePath) {
    struct Case {
        const char* what;
        const char* file;
        bool broken;  // there but not a picture, rather than missing
    };
    const Case cases[] = {
        {"the icon missing", "icon.png", false},
        {"a tile missing", "tiles/stone.png", false},
        {"a tool broken", "items/tools/stone_picaxe.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        std::filesystem::copy("assets/images", d.path() / "images",
                              std::filesystem::copy_options::recursive);
        const auto file = d.path() / "images" / c.file;
        if (c.broken)
            d.write(std::string("images/") + c.file, "not a picture");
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
