// SPDX-License-Identifier: GPL-3.0-or-later
// A world deleted to the desktop's real trash, through GIO: each of its files is in the trash's
// files/ folder with a .trashinfo that names where it was, so that the file manager can put it
// back. A program of its own, which gives itself a data folder (and so a trash) of its own before
// GIO first looks for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "core/world_store.h"
#include "core/world_text.h"
#include "support_files.h"

using namespace qt_test;
namespace fs = std::filesystem;

namespace {
fs::path data_home;

std::string text_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

TEST(Trash, ADeletedWorldsFilesAreInTheTrashWithWhereTheyWere) {
    TempDir dir;
    PosixFiles files;
    if (!files.has_trash(dir.path()))
        GTEST_SKIP() << "no trash for " << dir.path() << " from " << data_home;
    const std::string grid = R"([["air"]])";
    dir.write("worlds/forest.json", grid);
    dir.write("world_items/forest.json", "{}");
    dir.write("world_info/forest.json", "{\"kind\": \"classic\"}");
    WorldStore store(dir.path(), files, [] { return 0.5; });
    ASSERT_EQ(store.delete_world("forest"), DeleteOutcome::deleted) << store.last_error;
    EXPECT_FALSE(store.world_files_exist("forest"));
    EXPECT_EQ(store.get_world_names(), std::vector<std::string>{});

    // Each file, by where it was, with its bytes.
    std::map<std::string, std::string> trashed;
    const fs::path trash = data_home / "Trash";
    for (const auto& e : fs::directory_iterator(trash / "info")) {
        const std::string info = text_of(e.path());
        ASSERT_TRUE(info.starts_with("[Trash Info]\nPath=")) << info;
        const std::size_t at = info.find("Path=") + 5;
        const std::string was = info.substr(at, info.find('\n', at) - at);
        const fs::path file = trash / "files" / e.path().stem();
        trashed[was] = text_of(file);
        EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << info;
    }
    EXPECT_EQ(trashed,
              (std::map<std::string, std::string>{
                  {(dir.path() / "worlds/forest.json").string(), grid},
                  {(dir.path() / "world_items/forest.json").string(), "{}"},
                  {(dir.path() / "world_info/forest.json").string(), "{\"kind\": \"classic\"}"}}));
}

// A file's trash is asked of GIO for the file itself: a symbolic link goes to the trash as a
// link, its target left where it is.
TEST(Trash, ALinkGoesAsALink) {
    TempDir dir;
    PosixFiles files;
    if (!files.has_trash(dir.path())) GTEST_SKIP() << "no trash for " << dir.path();
    dir.write("target.json", "[[\"air\"]]");
    fs::create_directories(dir.path() / "worlds");
    fs::create_symlink(dir.path() / "target.json", dir.path() / "worlds/linked.json");
    std::string error;
    ASSERT_EQ(files.trash(dir.path() / "worlds/linked.json", error), FileOps::Trash::moved)
        << error;
    EXPECT_TRUE(fs::exists(dir.path() / "target.json"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "worlds/linked.json")));
}

int main(int argc, char** argv) {
    // GIO finds the trash from XDG_DATA_HOME once, at its first look: set before anything runs.
    TempDir home;
    data_home = home.path() / "data";
    fs::create_directories(data_home);
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
