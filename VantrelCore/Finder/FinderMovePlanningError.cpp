// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderMovePlanningError.h"

#include <string>

namespace vantrel::core {

namespace {

std::string describe(FinderMovePlanningError::Kind kind, const std::filesystem::path& item)
{
    using Kind = FinderMovePlanningError::Kind;
    switch (kind) {
    case Kind::destinationIsNotDirectory: return "destinationIsNotDirectory: " + item.string();
    case Kind::sourceMissing: return "sourceMissing: " + item.string();
    case Kind::sourceAlreadyInDestination: return "sourceAlreadyInDestination: " + item.string();
    case Kind::emptyCutSet: return "emptyCutSet";
    case Kind::destinationInsideSource: return "destinationInsideSource: " + item.string();
    }
    return "unknown";
}

} // namespace

FinderMovePlanningError::FinderMovePlanningError(Kind kind, std::filesystem::path item)
    : CoreError(describe(kind, item)), kind_(kind), item_(std::move(item))
{
}

} // namespace vantrel::core
