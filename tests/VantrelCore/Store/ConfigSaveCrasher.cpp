// SPDX-License-Identifier: GPL-3.0-or-later
// Saves configurations and dies while doing so, for the crash tests.
//   ConfigSaveCrasher <config.json path> between-writes
//     saves the second test configuration and kills itself with SIGKILL
//     after config.json is written and before config.json.last-good is.
//   ConfigSaveCrasher <config.json path> forever
//     saves the two test configurations in turn until it is killed.
#include "VantrelCore/Store/FileConfigStore.h"
#include "tests/VantrelCore/Store/CrashTestConfigs.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

class KillingFileManager : public platform::LinuxFileManager {
public:
    void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override
    {
        if (path.filename() == "config.json.last-good")
            std::raise(SIGKILL);
        LinuxFileManager::writeFileAtomically(path, bytes, mode);
    }
};

} // namespace

int main(int argc, char** argv)
{
    using vantrel::core::FileConfigStore;
    using vantrel::core::testing::crashTestConfig;

    if (argc != 3) {
        std::fputs("usage: ConfigSaveCrasher <config.json path> between-writes|forever\n", stderr);
        return 2;
    }
    const std::string_view mode = argv[2];
    if (mode == "between-writes") {
        FileConfigStore store(std::filesystem::path(argv[1]), std::make_shared<KillingFileManager>());
        store.save(crashTestConfig(true));
        std::fputs("survived the save\n", stderr);
        return 1;
    }
    if (mode == "forever") {
        FileConfigStore store(std::filesystem::path(argv[1]), std::make_shared<platform::LinuxFileManager>());
        for (bool second = true;; second = !second)
            store.save(crashTestConfig(second));
    }
    std::fputs("unknown mode\n", stderr);
    return 2;
}
