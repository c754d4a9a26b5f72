// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Images/ImageCoding.h"
#include "VantrelCore/Config/ScreenshotConfig.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {

inline constexpr std::string_view defaultScreenshotFilenameTemplate = "Tervalin Screenshot ${date} at ${time}";

// The template with "${date}" (yyyy-MM-dd) and "${time}" (HH.mm.ss) of the
// local time `when`, every "/" made "-" and every ":" made ".", trimmed;
// "Tervalin Screenshot" when nothing is left. No other token is expanded.
std::string screenshotBaseName(std::string_view filenameTemplate, const std::tm& when);
// "jpg" for JPEG, else "png".
std::string_view screenshotExtension(vantrel::core::ScreenshotFormat format);
platform::ImageFileFormat imageFileFormat(vantrel::core::ScreenshotFormat format);
// The base name, then " 2", " 3"... from `number` 2 on, then the extension.
std::string numberedScreenshotFileName(std::string_view baseName, int number, vantrel::core::ScreenshotFormat format);
// What the settings store for a template the user typed: the default for
// one that is blank, else the text untrimmed.
std::string storedFilenameTemplate(std::string_view typed);
// "Tervalin Timed Capture yyyy-MM-dd at HH.mm.ss".
std::string timedCaptureFolderName(const std::tm& when);
// The last part of the chosen folder, "Desktop" when none is chosen.
std::string screenshotFolderDisplayName(const std::optional<std::string>& saveDirectory);

} // namespace tervalin::app
