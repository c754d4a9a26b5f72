// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/ScreenshotFileNames.h"

#include "Platform/Foundation/Text/CaseFolding.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace tervalin::app {

namespace {

// Turns templates, times and formats into file and folder names, as text only: the disk is not
// looked at, so finding a free number is up to the caller. A name is made in two steps, the base
// name from the template and then the number and extension. formatted() gives an empty string when
// the result does not fit its buffer, because strftime then returns 0.
std::string formatted(const char* pattern, const std::tm& when)
{
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, pattern, &when);
    return std::string(text, length);
}

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string screenshotBaseName(std::string_view filenameTemplate, const std::tm& when)
{
    std::string name(filenameTemplate);
    replaceAll(name, "${date}", formatted("%Y-%m-%d", when));
    replaceAll(name, "${time}", formatted("%H.%M.%S", when));
    // A slash left in would turn the name into a path: "a/b" becomes "a-b". At 09:05:07, "Shot
    // ${time}" has already become "Shot 09.05.07".
    replaceAll(name, "/", "-");
    replaceAll(name, ":", ".");
    name = std::string(platform::trimWhiteSpace(name));
    return name.empty() ? "Tervalin Screenshot" : name;
}

std::string_view screenshotExtension(vantrel::core::ScreenshotFormat format)
{
    return format == vantrel::core::ScreenshotFormat::jpeg ? "jpg" : "png";
}

platform::ImageFileFormat imageFileFormat(vantrel::core::ScreenshotFormat format)
{
    return format == vantrel::core::ScreenshotFormat::jpeg ? platform::ImageFileFormat::jpeg
                                                           : platform::ImageFileFormat::png;
}

std::string numberedScreenshotFileName(std::string_view baseName, int number, vantrel::core::ScreenshotFormat format)
{
    std::string name(baseName);
    // 1 and anything lower give the plain name: "Shot.png", then "Shot 2.png".
    if (number >= 2)
        name += " " + std::to_string(number);
    name += ".";
    name += screenshotExtension(format);
    return name;
}

std::string storedFilenameTemplate(std::string_view typed)
{
    // Trimming only decides whether the text is blank; the spaces around it go later, when
    // screenshotBaseName() makes a name.
    return platform::trimWhiteSpace(typed).empty() ? std::string(defaultScreenshotFilenameTemplate)
                                                   : std::string(typed);
}

std::string timedCaptureFolderName(const std::tm& when)
{
    return "Tervalin Timed Capture " + formatted("%Y-%m-%d at %H.%M.%S", when);
}

std::string screenshotFolderDisplayName(const std::optional<std::string>& saveDirectory)
{
    if (!saveDirectory || saveDirectory->empty())
        return "Desktop";
    std::filesystem::path path(*saveDirectory);
    // "/a/Shots/" names Shots as well.
    if (!path.has_filename() && path.has_parent_path())
        path = path.parent_path();
    return path.filename().string();
}

} // namespace tervalin::app
