// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Runtime/CoreError.h"

#include <filesystem>

namespace vantrel::core {

// Why a cut set cannot be pasted into a folder. The item is the destination
// for destinationIsNotDirectory, the offending cut item for the source cases,
// and empty for emptyCutSet.
class FinderMovePlanningError : public CoreError {
public:
    enum class Kind {
        // The paste target does not exist or is not a folder.
        destinationIsNotDirectory,
        // A cut item no longer exists.
        sourceMissing,
        // A cut item already lies directly in the paste folder.
        sourceAlreadyInDestination,
        // The cut set has no items.
        emptyCutSet,
        // The paste folder is a cut folder or lies inside one.
        destinationInsideSource,
    };

    FinderMovePlanningError(Kind kind, std::filesystem::path item);

    Kind kind() const { return kind_; }
    const std::filesystem::path& item() const { return item_; }

    friend bool operator==(const FinderMovePlanningError& lhs, const FinderMovePlanningError& rhs)
    {
        return lhs.kind_ == rhs.kind_ && lhs.item_ == rhs.item_;
    }

private:
    Kind kind_;
    std::filesystem::path item_;
};

} // namespace vantrel::core
