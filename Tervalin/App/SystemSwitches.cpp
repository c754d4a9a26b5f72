// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/SystemSwitches.h"

#include "Platform/SystemSettings/SystemSettings.h"

namespace tervalin::app {

namespace {

// Passes each call on the desktop's settings through one helper, which hands back the value or
// throws SystemSwitchError with the desktop's message and a mark for kind notAvailable. The throw
// ends the calling function, so the order of calls decides what a failure leaves behind. The file
// manager's switches are written first and the restart comes second.
template <typename T>
T valueOrThrow(const platform::SystemSettingResult<T>& result)
{
    if (!result)
        throw SystemSwitchError(result.error().message,
                                result.error().kind == platform::SystemSettingError::Kind::notAvailable);
    return result.value();
}

} // namespace

void toggleDarkAppearance(platform::SystemSettings& settings)
{
    // Read, then written inverted; a read that fails throws before anything is changed.
    const bool dark = valueOrThrow(settings.darkAppearance());
    valueOrThrow(settings.setDarkAppearance(!dark));
}

void setFinderShowsAllExtensions(platform::SystemSettings& settings, bool shows)
{
    valueOrThrow(settings.setFileManagerShowsAllExtensions(shows));
    // An exception from here comes after the setting was already written.
    valueOrThrow(settings.restartFileManager());
}

void setFinderShowsHiddenFiles(platform::SystemSettings& settings, bool shows)
{
    valueOrThrow(settings.setFileManagerShowsHiddenFiles(shows));
    valueOrThrow(settings.restartFileManager());
}

bool finderShowsAllExtensions(platform::SystemSettings& settings)
{
    return valueOrThrow(settings.fileManagerShowsAllExtensions());
}

bool finderShowsHiddenFiles(platform::SystemSettings& settings)
{
    return valueOrThrow(settings.fileManagerShowsHiddenFiles());
}

} // namespace tervalin::app
