// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The operating system as a person reads it: the distribution's name from
// os-release and the kernel's release, "Debian GNU/Linux 12 (bookworm), Linux
// 6.1.0-18-amd64"; just the kernel part when there is no os-release.
std::string operatingSystemVersionString();

// The same from given parts, for the readers above and for tests: the text
// of an os-release file (may be empty) and the kernel's release.
std::string operatingSystemVersionString(std::string_view osRelease, std::string_view kernelRelease);

// The processor architecture this process runs on, as the kernel names it
// ("x86_64", "aarch64").
std::string processorArchitecture();

} // namespace platform
