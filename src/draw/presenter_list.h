// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "draw/presentation.h"

// What a presenter's make gave: the thing made (none when it could not be made), and how well it
// runs now that it is made, which can be worse than its probe said (a GL context that turns out to
// be rasterised on the CPU).
template <class Made>
struct Making {
    std::unique_ptr<Made> made;
    Fit fit = Fit::cannot;
};

// One way of showing the frame: the name QUARRYTALE_RENDERER gives it (empty: none), a probe that
// costs next to nothing and makes nothing that stays, and a make.
template <class Made>
struct PresenterEntry {
    std::string_view name;
    std::function<Fit()> probe;
    std::function<Making<Made>()> make;
};

// The way chosen from the list, and its place in it (the list's size when none could be made).
template <class Made>
struct Chosen {
    std::unique_ptr<Made> made;
    std::size_t index = 0;
};

// Chooses from `list`, an order of preference. The one `asked` names comes first, made whatever
// its fit unless its probe says it cannot run. Then the list in its order: the first that runs
// well, as its probe says and its make confirms. One whose make shows it runs only poorly is kept
// aside while those after it are tried, and then taken unless one before it in the list, that
// only runs poorly, can be made. Each probe is asked at most once, and only when the ways before
// it did not settle the choice; nothing is made twice.
template <class Made>
Chosen<Made> choose_presenter(const std::vector<PresenterEntry<Made>>& list,
                              std::string_view asked) {
    const std::size_t none = list.size();
    std::vector<Fit> fits(list.size(), Fit::cannot);
    std::vector<bool> probed(list.size(), false), made(list.size(), false);
    const auto fit_of = [&](std::size_t i) {
        if (!probed[i]) {
            fits[i] = list[i].probe ? list[i].probe() : Fit::cannot;
            probed[i] = true;
        }
        return fits[i];
    };
    const auto make = [&](std::size_t i) {
        made[i] = true;
        return list[i].make ? list[i].make() : Making<Made>{};
    };
    if (!asked.empty()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].name != asked || fit_of(i) == Fit::cannot) continue;
            Making<Made> m = make(i);
            if (m.made) return {std::move(m.made), i};
        }
    }
    // The first made that runs only poorly, waiting for one that runs well.
    Chosen<Made> kept{nullptr, none};
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (made[i] || fit_of(i) != Fit::well) continue;
        Making<Made> m = make(i);
        if (!m.made) continue;
        if (m.fit == Fit::well) return {std::move(m.made), i};
        if (!kept.made) kept = {std::move(m.made), i};
    }
    for (std::size_t i = 0; i < list.size() && i < kept.index; ++i) {
        if (made[i] || fit_of(i) != Fit::poorly) continue;
        Making<Made> m = make(i);
        if (m.made) return {std::move(m.made), i};
    }
    return kept;
}
