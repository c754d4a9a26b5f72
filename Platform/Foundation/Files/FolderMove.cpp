// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/FolderMove.h"

#include <ctime>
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

// Where the source folder is once `removed` went aside.
fs::path sourceAside(const FolderMove& move, const fs::path& aside)
{
    const fs::path relative = move.source.lexically_relative(move.removed);
    return relative == "." ? aside : aside / relative;
}

// Whether anything is at the path, a link counted as itself.
bool present(const FileManager& files, const fs::path& path)
{
    try {
        files.attributes(path);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// A folder that is one itself, not a link to one: a link moves as a link.
bool isOwnFolder(const FileManager& files, const fs::path& path)
{
    try {
        return files.attributes(path).type == FileType::directory;
    } catch (const FileError&) {
        return false;
    }
}

// Whether an earlier item, with everything in it, is at its destination:
// there when nothing was, or beside the new place's item of its name.
bool atDestination(const FileManager& files, const fs::path& from, const fs::path& to)
{
    if (!present(files, to))
        return false;
    if (!isOwnFolder(files, from) || !files.isDirectory(to))
        return true;
    for (const fs::path& item : files.contentsOfDirectory(from)) {
        if (!atDestination(files, item, to / item.filename()))
            return false;
    }
    return true;
}

// Whether a destination lies in the earlier folder, under whatever name:
// removing that folder would remove the items "moved" there.
bool destinationInsideTheEarlierFolder(const FileManager& files, const FolderMove& move)
{
    for (const fs::path& item : files.contentsOfDirectory(move.source)) {
        for (fs::path place = move.destination(item.filename().string());; place = place.parent_path()) {
            if (files.sameItem(place, move.source) || files.sameItem(place, move.removed))
                return true;
            if (place == place.parent_path() || place.parent_path().empty())
                break;
        }
    }
    return false;
}

// A folder left aside by a removal that did not finish goes when everything
// it held is in its new place. Otherwise (a move cut short while the new
// place was the earlier folder itself) it takes its name back and is moved
// again. False, with the outcome failed, when it has to stay where it is.
bool settleLeftover(FileManager& files, const FolderMove& move, const fs::path& aside, FolderMoveOutcome& outcome)
{
    bool everythingInPlace = true;
    const fs::path leftSource = sourceAside(move, aside);
    try {
        if (isOwnFolder(files, leftSource)) {
            for (const fs::path& item : files.contentsOfDirectory(leftSource)) {
                if (!atDestination(files, item, move.destination(item.filename().string())))
                    everythingInPlace = false;
            }
        }
    } catch (const std::exception&) {
        everythingInPlace = false;
    }
    try {
        if (everythingInPlace)
            files.removeItem(aside);
        else
            files.moveItem(aside, move.removed);
        return true;
    } catch (const std::exception& error) {
        if (everythingInPlace) {
            // It only takes room; the move's own rename aside fails while it
            // is in the way, and nothing is removed then.
            return true;
        }
        outcome.result = FolderMoveOutcome::Result::failed;
        outcome.problem = aside.string() + " holds items of an earlier version that are not in their new places, and "
                        + "cannot take its name back: " + error.what();
        return false;
    }
}

class Placement {
public:
    Placement(FileManager& files, WallTime time, FolderMoveOutcome& outcome)
        : files_(files), time_(time), outcome_(outcome)
    {
    }

    void place(const fs::path& from, const fs::path& to)
    {
        if (!present(files_, to)) {
            makeFolder(to.parent_path());
            write(from, to);
            outcome_.placed.push_back(to);
            return;
        }
        if (isOwnFolder(files_, from) && files_.isDirectory(to)) {
            for (const fs::path& item : files_.contentsOfDirectory(from))
                place(item, to / item.filename());
            return;
        }
        const fs::path beside = freeName(earlierCopyName(to, time_));
        write(from, beside);
        outcome_.keptBeside.push_back({to, beside});
    }

    // Whether everything this move wrote, and every item it kept, is still
    // where it was put.
    bool allInPlace() const
    {
        for (const fs::path& item : written_) {
            if (!present(files_, item))
                return false;
        }
        for (const KeptBeside& kept : outcome_.keptBeside) {
            if (!present(files_, kept.inUse))
                return false;
        }
        return true;
    }

    // Takes back what was written, then the folders made for it, newest
    // first; what cannot be taken back stays.
    void undo()
    {
        for (auto item = written_.rbegin(); item != written_.rend(); ++item) {
            try {
                files_.removeItem(*item);
            } catch (const std::exception&) {
            }
        }
        written_.clear();
        outcome_.placed.clear();
        outcome_.keptBeside.clear();
        for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) {
            try {
                files_.removeEmptyDirectory(*folder);
            } catch (const std::exception&) {
            }
        }
    }

private:
    void write(const fs::path& from, const fs::path& to)
    {
        files_.copyItem(from, to);
        written_.push_back(to);
    }

    // `name`, or with a number after it when something has that name.
    fs::path freeName(const fs::path& name) const
    {
        fs::path candidate = name;
        for (int number = 2; present(files_, candidate); ++number)
            candidate = name.string() + "-" + std::to_string(number);
        return candidate;
    }

    void makeFolder(const fs::path& folder)
    {
        if (folder.empty() || files_.isDirectory(folder))
            return;
        makeFolder(folder.parent_path());
        files_.createDirectory(folder, false, privateFolder);
        madeFolders_.push_back(folder);
    }

    FileManager& files_;
    WallTime time_;
    FolderMoveOutcome& outcome_;
    std::vector<fs::path> written_;
    std::vector<fs::path> madeFolders_;
};

} // namespace

fs::path earlierCopyName(const fs::path& item, WallTime time)
{
    const std::time_t seconds = WallClock::to_time_t(time);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return item.parent_path() / (item.filename().string() + ".earlier-" + stamp);
}

FolderMoveOutcome moveFolder(FileManager& files, const FolderMove& move)
{
    FolderMoveOutcome outcome;
    const fs::path aside = asidePath(move.removed);
    if (present(files, aside) && !settleLeftover(files, move, aside, outcome))
        return outcome;
    if (!files.isDirectory(move.source))
        return outcome;

    Placement placement(files, move.time, outcome);
    try {
        if (destinationInsideTheEarlierFolder(files, move)) {
            outcome.result = FolderMoveOutcome::Result::sameFolder;
            return outcome;
        }
        for (const fs::path& item : files.contentsOfDirectory(move.source))
            placement.place(item, move.destination(item.filename().string()));
        files.moveItem(move.removed, aside);
        // What went aside with the earlier folder was never in a place of
        // its own: nothing may be removed then.
        if (!placement.allInPlace()) {
            files.moveItem(aside, move.removed);
            throw std::runtime_error("the new place of " + move.source.string() + " is inside the folder itself");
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
