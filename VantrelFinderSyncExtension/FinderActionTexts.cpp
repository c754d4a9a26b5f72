// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelFinderSyncExtension/FinderActionTexts.h"

#include "VantrelCore/Finder/FinderClipboardPath.h"
#include "VantrelCore/Finder/FinderClipboardPathMessage.h"
#include "VantrelCore/Finder/FinderMovePlanningError.h"

namespace vantrel::finder_extension {

using vantrel::core::FinderMovePlanningError;

namespace {

// Turns caught errors and finished move batches into the sentences that alerts show.
// finderErrorText picks the wording by the error's runtime type: planning errors go through
// planningErrorText for a sentence per kind, clipboard path errors get the core library's message,
// and other errors keep their what() text. The two batch functions read a FinderMoveBatchResult
// instead of an exception. Item names are cut down to the last path component and passed through
// plainTextPath before they enter a sentence.
std::string itemName(const std::filesystem::path& item)
{
    return vantrel::core::plainTextPath(item.filename().string());
}

std::string planningErrorText(const FinderMovePlanningError& error)
{
    using Kind = FinderMovePlanningError::Kind;
    switch (error.kind()) {
    case Kind::destinationIsNotDirectory: return itemName(error.item()) + " is not a folder.";
    case Kind::sourceMissing: return itemName(error.item()) + " no longer exists.";
    case Kind::sourceAlreadyInDestination: return itemName(error.item()) + " is already in this folder.";
    case Kind::emptyCutSet: return "There are no cut items to move.";
    case Kind::destinationInsideSource: return itemName(error.item()) + " cannot be moved into a folder inside itself.";
    }
    // Reached only for a kind without a case above. With no default label, a compiler can warn
    // when a new enumerator is left out.
    return error.what();
}

} // namespace

std::string finderErrorText(const std::exception& error)
{
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so the types
    // can be tried in turn.
    if (const auto* planning = dynamic_cast<const FinderMovePlanningError*>(&error))
        return planningErrorText(*planning);
    if (dynamic_cast<const vantrel::core::FinderClipboardPathError*>(&error) != nullptr)
        return vantrel::core::clipboardPathErrorMessage(error);
    return error.what();
}

std::string finderPartialFailureText(const vantrel::core::FinderMoveBatchResult& result)
{
    // The planned count is rebuilt from the outcomes: 3 moved and 2 failed read as "Moved 3 of 5
    // items."
    const std::size_t planned = result.moved.size() + result.failures.size();
    std::string text = result.moved.empty() ? "No items were moved. "
                                            : "Moved " + std::to_string(result.moved.size()) + " of " +
                                                  std::to_string(planned) +
                                                  " items. The remaining items stay cut so you can try again. ";
    // front() on an empty vector is undefined behaviour, so a result that lists no failure gets a
    // generic ending here.
    if (result.failures.empty())
        return text + "an item: The file manager reported an unknown error.";
    const auto& first = result.failures.front();
    return text + itemName(first.operation.source) + ": " + first.message;
}

std::string finderMoveNotesText(const vantrel::core::FinderMoveBatchResult& result)
{
    std::string text = "Everything was moved, with these notes:";
    // The full stop is added here, so a note that brought its own would end in two.
    for (const std::string& note : result.notes)
        text += "\n" + note + ".";
    return text;
}

} // namespace vantrel::finder_extension
