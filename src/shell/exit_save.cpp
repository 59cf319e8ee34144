// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/exit_save.h"

bool save_until_done(const std::function<bool()>& save,
                     const std::function<std::optional<SaveAnswer>()>& ask) {
    while (!save()) {
        if (!ask) return false;
        const auto answer = ask();
        if (answer != SaveAnswer::retry) return false;
    }
    return true;
}
