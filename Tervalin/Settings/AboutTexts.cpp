// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/AboutTexts.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <chrono>
#include <memory>

namespace tervalin::settings {

std::string appVersionRowText(const vantrel::core::BuildVersion& version)
{
    return "Version " + version.shortVersion + " (" + version.build + ")";
}

std::string appVersionDisplayText(const vantrel::core::BuildVersion& version)
{
    return "Tervalin " + version.shortVersion + " (" + version.build + ")";
}

std::string mediumDateText(platform::WallTime time, const std::string& localeName, const std::string& zoneID)
{
    // Names such as "C.UTF-8" match by their prefix and are given to ICU as "en_US_POSIX", as is
    // an empty name.
    const bool posix = localeName.empty() || localeName == "C" || localeName == "POSIX" || localeName.starts_with("C.");
    const icu::Locale locale = icu::Locale::createCanonical(posix ? "en_US_POSIX" : localeName.c_str());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    // ICU can fail to create a format; the caller then gets an empty string.
    if (!format)
        return {};
    // The format takes ownership of the zone, so it is not freed here. ICU answers an unknown name
    // with a zone that behaves like GMT, not with null.
    if (!zoneID.empty())
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneID)));
    // ICU's UDate is a double counting milliseconds since 1970, hence the conversion and the cast.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(milliseconds), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string savedExportText(const std::string& fileName) { return "Saved " + fileName; }

} // namespace tervalin::settings
