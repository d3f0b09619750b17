// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// A program whose teardown is limited to a second, for teardown_limit_test:
//   hang    its teardown then hangs, as a deadlocked join does (status 3 is the limit's);
//   finish  its teardown ends, and an exit handler registered before the limit (as
//           LeakSanitizer's is) then takes two seconds and says "checked" (status 4).
#include "teardown_limit.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

namespace {

void slowCheck() {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::puts("checked");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "hang") == 0) {
        platform::limitTeardown(3, std::chrono::seconds(1));
        std::promise<void>().get_future().wait();
    }
    if (argc == 2 && std::strcmp(argv[1], "finish") == 0) {
        std::atexit(slowCheck);
        return platform::limitTeardown(4, std::chrono::seconds(1));
    }
    std::fputs("usage: teardown_probe hang|finish\n", stderr);
    return 2;
}
