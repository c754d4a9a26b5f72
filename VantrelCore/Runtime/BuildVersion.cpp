// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/BuildVersion.h"

namespace vantrel::core {

const BuildVersion& BuildVersion::current()
{
    // Both given by the build for this file alone (VantrelCore/Runtime).
    static const BuildVersion version{TERVALIN_VERSION, TERVALIN_VERSION, TERVALIN_RELEASE_BUILD != 0};
    return version;
}

} // namespace vantrel::core
