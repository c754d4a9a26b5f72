// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Defaults;
class FileManager;
} // namespace platform

namespace tervalin::settings::legal {

// The product's legal documents, each a markdown file in the program
// folder's data folder and a page on the product's web site.
enum class Document { eula, terms, privacy };

inline constexpr std::array<Document, 3> allDocuments{Document::eula, Document::terms, Document::privacy};

struct DocumentInfo {
    Document document;
    std::string_view rawValue;
    std::string_view title;
    std::string_view shortTitle;
    std::string_view assetName;
    std::string_view webPath;
    std::string_view summary;
    std::string_view symbolName;
};

// The site the documents' pages are on.
inline constexpr std::string_view webHost = "https://tervalin.app";

const DocumentInfo& info(Document document);
// Exactly the three raw values, case-sensitive.
std::optional<Document> documentNamed(std::string_view raw);
// The page on the web site, made once per document.
const std::string& webURL(Document document);

// Where the documents are in the data folder (<prefix>/share/tervalin):
// its legal folder.
std::filesystem::path legalFolder(const std::filesystem::path& dataFolder);
// The document's text, read afresh, exactly as stored; none when the file
// cannot be read or is not UTF-8.
std::optional<std::string> loadText(Document document, const std::filesystem::path& dataFolder,
                                    const platform::FileManager& files);

// The record, in the application's defaults (app::legalAcceptedVersionKey
// and app::legalAcceptedAtKey), that the user ticked that they had seen the
// licence and the privacy policy, and when that first happened. The keys
// keep the names earlier versions stored them under.
// Version 1, and `now` as the date unless the date key holds a value
// already, of whatever kind: that value is kept as it is.
void recordAcceptance(platform::Defaults& defaults, platform::WallTime now);
// Any version above 0.
bool isAccepted(const platform::Defaults& defaults);
// The stored date; none when absent or not a date.
std::optional<platform::WallTime> acceptedAt(const platform::Defaults& defaults);

} // namespace tervalin::settings::legal
