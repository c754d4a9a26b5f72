// SPDX-License-Identifier: GPL-3.0-or-later
// A second process on the notification bus, for the tests and the benchmark.
//
//   PlatformNotifyPeer <listen-name> <reply-name> [replies]
//
// Registers for <listen-name> in the runtime directory its environment names
// (XDG_RUNTIME_DIR), prints "ready", and posts <reply-name> for each delivery.
// Exits after `replies` deliveries (default 1); 0 means run until killed.

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Notify/linux/LinuxNotify.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: " << argv[0] << " <listen-name> <reply-name> [replies]\n";
        return 2;
    }
    const std::string listenName = argv[1];
    const std::string replyName = argv[2];
    const long replies = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1;

    try {
        platform::ThreadScheduler scheduler;
        platform::LinuxNotify notify(platform::userRuntimeDirectory());
        long delivered = 0;
        const auto registration = notify.registerHandler(listenName, scheduler.mainQueue(), [&] {
            notify.post(replyName);
            if (replies != 0 && ++delivered == replies)
                scheduler.stopMainLoop();
        });
        std::cout << "ready" << std::endl;
        scheduler.runMainLoop();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << argv[0] << ": " << error.what() << '\n';
        return 1;
    }
}
