// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vantrel::core {

// One planned move of a cut item. Its JSON form carries the two locations as
// "file" URL texts in "sourceURL" and "destinationURL".
struct FinderMoveOperation {
    std::filesystem::path source;
    std::filesystem::path destination;

    friend bool operator==(const FinderMoveOperation&, const FinderMoveOperation&) = default;
};

FinderMoveOperation decodeFinderMoveOperation(const platform::json::Reader& reader);
platform::json::Value encode(const FinderMoveOperation& operation);

// A move that did not happen, with the platform's full description of why.
struct FinderMoveFailure {
    FinderMoveOperation operation;
    std::string message;

    friend bool operator==(const FinderMoveFailure&, const FinderMoveFailure&) = default;
};

// The outcome of a batch, both lists in execution order.
struct FinderMoveBatchResult {
    std::vector<FinderMoveOperation> moved;
    std::vector<FinderMoveFailure> failures;
    // Of the moves that happened: what stayed behind, and what a copy to
    // another disk could not keep, in words for the user.
    std::vector<std::string> notes;

    bool allSucceeded() const { return failures.empty(); }

    friend bool operator==(const FinderMoveBatchResult&, const FinderMoveBatchResult&) = default;
};

} // namespace vantrel::core
