// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/TervalinLegal.h"

#include "Tervalin/App/AgentTable.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <unicode/ustring.h>

#include <exception>

namespace tervalin::settings::legal {

namespace {

// Serves the product's legal documents and keeps the record that the user has seen them. One
// table, indexed by the document's numeric value, supplies the file names, web paths and row texts
// that the lookups, the web addresses and the loading read. Its rows must therefore stand in the
// order of the enumerators. The acceptance functions work on the defaults passed in: one writes a
// version and a first date, the other two read one key each.
constexpr std::array<DocumentInfo, 3> documentTable{{
    {Document::eula, "eula", "Licence", "Licence", "EULA", "/legal/eula",
     "How the GNU GPL lets you use, change and share Tervalin, and its warranty and liability terms.", "doc.text"},
    {Document::terms, "terms", "Terms of Use", "Terms of Use", "TermsOfUse", "/legal/terms",
     "Rules for using the Tervalin website and its downloads.", "doc.plaintext"},
    {Document::privacy, "privacy", "Privacy Policy", "Privacy Policy", "PrivacyPolicy", "/legal/privacy",
     "What Tervalin keeps on your computer, and that nothing leaves it unless you send it.", "hand.raised"},
}};

bool isUTF8(const std::string& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    // With no destination and zero capacity, ICU checks the bytes and only counts the length.
    // Valid non-empty text then ends in a buffer overflow code, which is expected here, so a
    // general failure test would turn away every such file.
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<std::int32_t>(bytes.size()), &status);
    return status != U_INVALID_CHAR_FOUND && status != U_ILLEGAL_ARGUMENT_ERROR;
}

} // namespace

const DocumentInfo& info(Document document) { return documentTable[static_cast<std::size_t>(document)]; }

std::optional<Document> documentNamed(std::string_view raw)
{
    for (const DocumentInfo& entry : documentTable) {
        if (entry.rawValue == raw)
            return entry.document;
    }
    return std::nullopt;
}

const std::string& webURL(Document document)
{
    // Function-local statics: made once, safe against a concurrent first use.
    static const std::array<std::string, 3> urls{std::string(webHost) + std::string(documentTable[0].webPath),
                                                 std::string(webHost) + std::string(documentTable[1].webPath),
                                                 std::string(webHost) + std::string(documentTable[2].webPath)};
    return urls[static_cast<std::size_t>(document)];
}

std::filesystem::path legalFolder(const std::filesystem::path& dataFolder) { return dataFolder / "legal"; }

std::optional<std::string> loadText(Document document, const std::filesystem::path& dataFolder,
                                    const platform::FileManager& files)
{
    std::string bytes;
    try {
        // The asset name plus ".md" gives the file, for example legal/EULA.md. A standard
        // exception from the read becomes an absent text, the same answer as for bytes that are
        // not UTF-8.
        bytes = files.readFile(legalFolder(dataFolder) / (std::string(info(document).assetName) + ".md"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!isUTF8(bytes))
        return std::nullopt;
    return bytes;
}

void recordAcceptance(platform::Defaults& defaults, platform::WallTime now)
{
    try {
        // The version goes first; if writing it throws, the date is not attempted.
        defaults.set(std::string(app::legalAcceptedVersionKey), 1);
        // The first acceptance is never rewritten, whatever was stored for
        // it: a value of another kind is someone's record too, and only the
        // About panel's date row does without it.
        if (!defaults.value(app::legalAcceptedAtKey))
            defaults.set(std::string(app::legalAcceptedAtKey), now);
    } catch (const std::exception& error) {
        // The failure is logged and goes no further, so the caller does not learn that nothing was
        // recorded.
        vantrel::core::VantrelLogger::app().error(std::string("Could not record that the licence and the privacy policy were seen: ") + error.what());
    }
}

bool isAccepted(const platform::Defaults& defaults)
{
    // A missing version counts as 0 and so as not accepted. The date plays no part.
    return defaults.integerValue(app::legalAcceptedVersionKey).value_or(0) > 0;
}

std::optional<platform::WallTime> acceptedAt(const platform::Defaults& defaults)
{
    return defaults.dateValue(app::legalAcceptedAtKey);
}

} // namespace tervalin::settings::legal
