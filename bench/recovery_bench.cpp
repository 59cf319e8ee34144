// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up's recovery of interrupted saves: a folder of worlds, every one with a save cut
// short, half of them before the grid's rename (every file staged: the save is undone) and half
// after it (the inventory and the info still staged: the save is finished), and a new world cut
// short whose staged files belong to no world, every tenth world. Timed is the start screen's
// listing of the worlds, which recovers them all first. The second argument is how many files
// a save writes: 3 (the grid, the inventory and the info, as the game saves), or 2 (as the game
// before the third file did, whose worlds this one recovers the same way).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/save_digest.h"
#include "core/world_save.h"
#include "core/world_store.h"
#include "files/posix_files.h"
#include "support.h"

using namespace qt_test;

namespace {

void put(const std::filesystem::path& path, const std::string& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// `count` worlds, each with a save of `files` files cut short, in the folders under `root`.
void stage_worlds(const std::filesystem::path& root, int count, int files) {
    const auto worlds = root / "worlds", items = root / "world_items", infos = root / "world_info";
    std::filesystem::create_directories(worlds);
    std::filesystem::create_directories(items);
    if (files == 3) std::filesystem::create_directories(infos);
    const std::string old_grid = R"([["air","dirt"],["stone","stone"]])", old_items = "{}";
    const std::string new_grid = R"([["air","air"],["stone","stone"]])";
    const std::string new_items = "{\n    \"dirt\": 1\n}";
    const std::string old_info = "{\n    \"kind\": \"classic\"\n}";
    const std::string new_info =
        "{\n    \"kind\": \"classic\",\n    \"player_x\": 64,\n    \"player_y\": 0\n}";
    const std::uint64_t digest =
        files == 3 ? save_digest(new_grid, new_items, new_info) : save_digest(new_grid, new_items);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "w%05d.json", i);
        const bool grid_replaced = i % 2 == 1;
        put(worlds / name, grid_replaced ? new_grid : old_grid);
        put(items / name, old_items);
        if (!grid_replaced) put(worlds / staged_name(name), new_grid);
        put(items / staged_name(name, digest), new_items);
        if (files == 3) {
            put(infos / name, old_info);
            put(infos / staged_name(name, digest), new_info);
        }
        if (i % 10 == 0) {
            char lost[32];
            std::snprintf(lost, sizeof lost, "n%05d.json", i);
            put(worlds / staged_name(lost), new_grid);
            put(items / staged_name(lost, digest), new_items);
            if (files == 3) put(infos / staged_name(lost, digest), new_info);
        }
    }
}

void BM_RecoverStagedWorlds(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int files_a_save = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        // Made and removed while the clock stands.
        auto dir = std::make_unique<TempDir>();
        stage_worlds(dir->path(), count, files_a_save);

        PosixFiles files;
        auto store = std::make_unique<WorldStore>(dir->path(), files, constant(0.5));
        state.ResumeTiming();
        const auto names = store->get_world_names();
        state.PauseTiming();
        store.reset();
        dir.reset();
        if (names.size() != static_cast<std::size_t>(count)) {
            state.SkipWithError("not every world was listed");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RecoverStagedWorlds)
    ->Args({1000, 3})
    ->Args({10000, 3})
    ->Args({1000, 2})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
