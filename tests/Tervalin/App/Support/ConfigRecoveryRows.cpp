// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/ConfigRecoveryRows.h"

#include "VantrelCore/Config/ConfigCoding.h"

#include <stdexcept>

namespace tervalin::app::testing {

namespace {

// Builds the table of states a stored configuration can be in at launch, and works out the text
// expected for each. A row's prepare function writes files into the given AppWorld or makes its
// file layer fail. The load has to run after that and before expectedRecoveryText, which looks up
// the copy the load made. Readable files carry windowsMode set to true, so a row's windowsMode
// tells settings that were loaded from the defaults.
std::string fileWithWindowsMode()
{
    vantrel::core::VantrelConfig config;
    config.windowsMode = true;
    return vantrel::core::encodeConfig(config.normalized());
}

} // namespace

std::vector<RecoveryRow> configRecoveryRows()
{
    return {
        RecoveryRow{"readable", [](AppWorld& world) { world.write(world.configURL, fileWithWindowsMode()); },
                    std::nullopt, true, true},
        RecoveryRow{"damaged with a last good copy",
                    [](AppWorld& world) {
                        world.write(world.configURL, "{ not json");
                        world.write(world.lastGoodURL(), fileWithWindowsMode());
                    },
                    "Settings were damaged. Recovered the last saved settings; original preserved in {copy}.", true,
                    true},
        // The last saved settings could not be read: saying they were
        // recovered would be untrue.
        RecoveryRow{"damaged without a readable last good copy",
                    [](AppWorld& world) {
                        world.write(world.configURL, "{ not json");
                        world.write(world.lastGoodURL(), "also damaged");
                    },
                    "Settings were damaged. The default settings are in use; original preserved in {copy}.", false,
                    true},
        RecoveryRow{"damaged and impossible to copy",
                    [](AppWorld& world) {
                        // With no copy made, the damaged file is the sole original, so the row
                        // expects persistence to stay off.
                        world.write(world.configURL, "{ not json");
                        world.files->failCopies = true;
                    },
                    "Settings could not be recovered. The original file has been preserved.", false, false},
        RecoveryRow{"unreadable",
                    [](AppWorld& world) {
                        // The content is good and has windowsMode on, yet the row expects it off,
                        // since the file can't be read.
                        world.write(world.configURL, fileWithWindowsMode());
                        world.files->unreadable.insert(world.configURL);
                    },
                    "Settings are temporarily unavailable. The saved file has been preserved.", false, false},
    };
}

std::optional<std::string> expectedRecoveryText(const RecoveryRow& row, const AppWorld& world)
{
    std::optional<std::string> expected = row.message;
    if (expected && expected->find("{copy}") != std::string::npos) {
        const auto copies = world.corruptCopies();
        // Checked before front(), which is undefined on an empty list; two copies would leave the
        // right name unclear.
        if (copies.size() != 1)
            throw std::runtime_error("expected one copy of the damaged file, found " + std::to_string(copies.size()));
        // 6 is the length of "{copy}"; the file name goes in without its directory.
        expected->replace(expected->find("{copy}"), 6, copies.front().filename().string());
    }
    return expected;
}

std::string recoveryRowName(const RecoveryRow& row)
{
    std::string name = row.name;
    // Removes every space, as GoogleTest takes no spaces in parameter names: "damaged and
    // impossible to copy" becomes "damagedandimpossibletocopy".
    std::erase(name, ' ');
    return name;
}

} // namespace tervalin::app::testing
