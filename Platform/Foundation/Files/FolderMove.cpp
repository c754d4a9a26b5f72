// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/FolderMove.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr mode_t privateFolder = 0700;

// Where `removed` is renamed before it is removed: a hidden sibling.
fs::path asidePath(const fs::path& removed)
{
    return removed.parent_path() / ("." + removed.filename().string() + ".moving-away");
}

// Whether every item is still there, links counted as themselves.
bool allExist(const FileManager& files, const std::vector<fs::path>& items)
{
    return std::all_of(items.begin(), items.end(), [&](const fs::path& item) {
        try {
            files.attributes(item);
            return true;
        } catch (const FileError&) {
            return false;
        }
    });
}

class Placement {
public:
    Placement(FileManager& files, FolderMoveOutcome& outcome) : files_(files), outcome_(outcome) {}

    void place(const fs::path& from, const fs::path& to)
    {
        if (!files_.fileExists(to)) {
            makeFolder(to.parent_path());
            files_.copyItem(from, to);
            outcome_.placed.push_back(to);
            return;
        }
        if (files_.isDirectory(from) && files_.isDirectory(to)) {
            for (const fs::path& item : files_.contentsOfDirectory(from))
                place(item, to / item.filename());
            return;
        }
        outcome_.kept.push_back(to);
    }

    // Takes back what was placed, then the folders made for it, newest
    // first; what cannot be taken back stays.
    void undo()
    {
        for (auto item = outcome_.placed.rbegin(); item != outcome_.placed.rend(); ++item) {
            try {
                files_.removeItem(*item);
            } catch (const std::exception&) {
            }
        }
        outcome_.placed.clear();
        for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) {
            try {
                if (files_.contentsOfDirectory(*folder).empty())
                    files_.removeItem(*folder);
            } catch (const std::exception&) {
            }
        }
    }

private:
    void makeFolder(const fs::path& folder)
    {
        if (folder.empty() || files_.isDirectory(folder))
            return;
        makeFolder(folder.parent_path());
        files_.createDirectory(folder, false, privateFolder);
        madeFolders_.push_back(folder);
    }

    FileManager& files_;
    FolderMoveOutcome& outcome_;
    std::vector<fs::path> madeFolders_;
};

} // namespace

FolderMoveOutcome moveFolder(FileManager& files, const FolderMove& move)
{
    FolderMoveOutcome outcome;
    const fs::path aside = asidePath(move.removed);
    try {
        if (files.fileExists(aside))
            files.removeItem(aside);
    } catch (const std::exception&) {
        // It only takes room; the rename below fails if it is in the way.
    }
    if (!files.isDirectory(move.source))
        return outcome;

    Placement placement(files, outcome);
    try {
        for (const fs::path& item : files.contentsOfDirectory(move.source))
            placement.place(item, move.destination(item.filename().string()));
        files.moveItem(move.removed, aside);
        // A new place that went aside with the earlier folder is that folder
        // under another spelling (a file system that ignores case): nothing
        // may be removed then.
        if (!allExist(files, outcome.placed) || !allExist(files, outcome.kept)) {
            files.moveItem(aside, move.removed);
            throw std::runtime_error("the new place of " + move.source.string() + " is the folder itself");
        }
    } catch (const std::exception& error) {
        placement.undo();
        outcome.result = FolderMoveOutcome::Result::failed;
        outcome.problem = error.what();
        return outcome;
    }
    outcome.result = FolderMoveOutcome::Result::moved;
    try {
        files.removeItem(aside);
    } catch (const std::exception& error) {
        // Everything is in place and nobody looks there: the next move
        // removes the rest.
        outcome.problem = error.what();
    }
    return outcome;
}

} // namespace platform
