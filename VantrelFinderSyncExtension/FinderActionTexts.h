// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Finder/FinderMoveOperation.h"

#include <exception>
#include <string>

namespace vantrel::finder_extension {

// Alert titles of the actions.
namespace finder_alert {
inline constexpr const char* couldNotCut = "Could not cut items";
inline constexpr const char* couldNotMove = "Could not move items";
inline constexpr const char* couldNotMoveAll = "Could not move all items";
inline constexpr const char* couldNotCreateTextFile = "Could not create text file";
inline constexpr const char* couldNotCreateFolder = "Could not create folder";
inline constexpr const char* couldNotOpenClipboardPath = "Could not open clipboard path";
inline constexpr const char* movedWithNotes = "Items moved";
} // namespace finder_alert

// The text of a failure as the user reads it: a refused paste names the item
// by its name ("Notes.txt is already in this folder."), a refused clipboard
// path says why in words, and any other error gives its own full
// description, the same text that is logged.
std::string finderErrorText(const std::exception& error);

// A paste that moved only some items: how many moved of how many planned,
// then the first failure's item name and message.
std::string finderPartialFailureText(const vantrel::core::FinderMoveBatchResult& result);

// A paste that moved everything but left something behind or could not
// keep something of it: the notes, one a line.
std::string finderMoveNotesText(const vantrel::core::FinderMoveBatchResult& result);

} // namespace vantrel::finder_extension
