// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hangup.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t hangup_pending = 0;

extern "C" void on_hangup(int) {
    hangup_pending = 1;
}
}  // namespace

void catch_hangup() {
    struct sigaction old {};
    if (sigaction(SIGHUP, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_handler = on_hangup;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &sa, nullptr);
}

bool take_hangup() {
    if (!hangup_pending) return false;
    hangup_pending = 0;
    return true;
}

bool hangup_waiting() {
    return hangup_pending != 0;
}
