#include "Tervalin/App/Shell/ShellTexts.h"

#include <algorithm>
#include <array>

namespace tervalin::app {

std::string trayClockTitle(const std::tm& local)
{
    static constexpr std::array<const char*, 7> weekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    const std::string minute = (local.tm_min < 10 ? "0" : "") + std::to_string(local.tm_min);
    return std::string(weekdays.at(static_cast<std::size_t>(std::clamp(local.tm_wday, 0, 6)))) + " "
         + std::to_string(hour12) + ":" + minute + (local.tm_hour < 12 ? " AM" : " PM");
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
    // The first line tells where the Windows key is on this system: Super,
    // the key the configuration calls Command.
    static constexpr std::array<const char*, 10> lines{
        "The Windows key is the Super key, Command (⌘) in Tervalin.",
        "",
        "•  Start launcher:          Control-Option-Space",
        "•  Clipboard history (Win+V):  ⌘V   (Ctrl+V still pastes)",
        "•  Switch windows (Alt-Tab):   Option-Tab",
        "•  Snip / screenshot:       ⌘⇧S",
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

std::string screenshotHistoryTitle(int entryCount)
{
    return entryCount > 0 ? "Screenshot History (" + std::to_string(entryCount) + ")…" : "Screenshot History…";
}

} // namespace tervalin::app
