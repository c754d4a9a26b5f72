// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Runtime/BuildVersion.h"

#include <string>
#include <string_view>

namespace tervalin::settings {

// "Version 2.1 (317)": the short version and the build.
std::string appVersionRowText(const vantrel::core::BuildVersion& version);
// "Tervalin 2.1 (317)", the same way.
std::string appVersionDisplayText(const vantrel::core::BuildVersion& version);

// The day of `time` in the locale's medium date style without a time
// ("Dec 10, 2026" in English): `localeName` as setlocale takes it (empty or
// "C": the POSIX locale, which reads as English), `zoneID` an Olson name or
// empty for the process's zone.
std::string mediumDateText(platform::WallTime time, const std::string& localeName, const std::string& zoneID = {});

// The Legal group's last row, with the date the first-run wizard's box was
// first ticked on this computer.
inline constexpr std::string_view legalSeenRowTitle = "Licence and privacy policy seen";
inline constexpr std::string_view legalSeenRowSubtitle = "You ticked it in the first-run wizard on this computer.";

// "Saved TervalinDiagnostics-20261210-101500.json": the line under the
// export row once a file was written.
std::string savedExportText(const std::string& fileName);

} // namespace tervalin::settings
