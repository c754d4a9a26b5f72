// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/ShellTexts.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace tervalin::app {

std::string trayClockTitle(const std::tm& local, const std::string& localeName)
{
    // The locale's own arrangement of the three parts: "j" is the hour as
    // the locale counts hours, with its day-period marker where it has one.
    // The POSIX locale is ICU's en_US_POSIX; ICU would read "C" as a
    // language of that name.
    const bool posix = localeName.empty() || localeName == "C" || localeName == "POSIX" || localeName.starts_with("C.");
    const icu::Locale locale = icu::Locale::createCanonical(posix ? "en_US_POSIX" : localeName.c_str());
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> patterns(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    icu::UnicodeString pattern;
    if (U_SUCCESS(status))
        pattern = patterns->getBestPattern(icu::UnicodeString("EEEjmm"), status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        pattern = icu::UnicodeString("EEE h:mm a");
    }
    // The time is local already: it is laid out as a time of a zone without
    // offsets, so that nothing shifts it again.
    const icu::SimpleDateFormat format(pattern, locale, status);
    icu::GregorianCalendar calendar(icu::TimeZone::getGMT()->clone(), locale, status);
    calendar.clear();
    calendar.set(local.tm_year + 1900, local.tm_mon, std::max(local.tm_mday, 1), local.tm_hour, local.tm_min);
    // The weekday is taken as given, whatever date it comes with.
    calendar.set(UCAL_DAY_OF_WEEK, std::clamp(local.tm_wday, 0, 6) + 1);
    icu::UnicodeString text;
    if (U_SUCCESS(status)) {
        icu::SimpleDateFormat zoned(format);
        zoned.setTimeZone(*icu::TimeZone::getGMT());
        zoned.format(calendar.getTime(status), text);
    }
    std::string title;
    text.toUTF8String(title);
    return title;
}

std::string userTimeLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

double trayPopoverHeight(std::optional<double> itemScreenVisibleHeight, std::optional<double> mainScreenVisibleHeight)
{
    const std::optional<double> visible = itemScreenVisibleHeight ? itemScreenVisibleHeight : mainScreenVisibleHeight;
    if (!visible)
        return 634;
    return std::clamp(*visible - 86, 520.0, 760.0);
}

platform::Alert keyboardShortcutsAlert()
{
    // The first line tells where the Windows key is on this system.
    static constexpr std::array<const char*, 10> lines{
        "The Windows key is the Super key; Ctrl, Home and End work as on Windows.",
        "",
        "•  Start launcher:          Super, pressed alone",
        "•  Clipboard history (Win+V):  Super+V   (Ctrl+V still pastes)",
        "•  Switch windows (Alt-Tab):   Alt+Tab",
        "•  Snip / screenshot:       Shift+Super+S",
        "•  Snap a window:           drag it to a screen edge or corner",
        "•  Maximize:                drag the title bar to the top edge",
        "",
        "You can review and rebind these in Settings.",
    };
    std::string text;
    for (std::size_t index = 0; index < lines.size(); ++index)
        text += (index == 0 ? "" : "\n") + std::string(lines.at(index));
    return {"Tervalin Keyboard Shortcuts", text, {"Open Settings", "Done"}};
}

platform::Alert noTrayNotice()
{
    return {"This desktop shows no system tray",
            "Tervalin's menu is in its settings window, and while Windows mode is on, behind a right click on the "
            "start button of its taskbar.\n\nOn GNOME, the extension \u201cAppIndicator and KStatusNotifierItem "
            "Support\u201d adds a tray.",
            {"OK"}};
}

platform::Alert restartAfterUpgradeNotice()
{
    return {"Tervalin was updated",
            "Restart Tervalin to use the new version. Until then the version that started keeps running.",
            {"Restart Tervalin", "Later"}};
}

platform::Alert restartImpossibleNotice(const std::string& reason)
{
    return {"Tervalin cannot restart",
            "The new version cannot be started: " + reason
                + ". This version keeps running; to use the new one, quit Tervalin and start it again once the "
                  "update has finished.",
            {}};
}

std::string screenshotHistoryTitle(int entryCount)
{
    return entryCount > 0 ? "Screenshot History (" + std::to_string(entryCount) + ")…" : "Screenshot History…";
}

} // namespace tervalin::app
