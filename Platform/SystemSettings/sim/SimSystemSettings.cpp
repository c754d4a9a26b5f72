// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/SystemSettings/sim/SimSystemSettings.h"

#include <sstream>

namespace platform {

namespace {

// Keeps the settings in a plain struct and logs calls as text, so a test can prepare a state and
// inspect what was done to it. Getters go through read and setters through write, which log the
// call first and then consult the sets of marked settings before using values_. One mutex guards
// values, marks and log. The names here must match those the setters spell out, or reads and
// writes of one setting would be logged under different names.
const char* codeName(SystemSetting setting)
{
    switch (setting) {
    case SystemSetting::darkAppearance:
        return "darkAppearance";
    case SystemSetting::fileManagerShowsAllExtensions:
        return "fileManagerShowsAllExtensions";
    case SystemSetting::fileManagerShowsHiddenFiles:
        return "fileManagerShowsHiddenFiles";
    case SystemSetting::dockAutohides:
        return "dockAutohides";
    case SystemSetting::dockRevealDelay:
        return "dockRevealDelay";
    case SystemSetting::desktopIconsHidden:
        return "desktopIconsHidden";
    case SystemSetting::desktopDrawn:
        return "desktopDrawn";
    }
    return "unknown";
}

std::string text(bool value) { return value ? "true" : "false"; }

// Streams with the default six significant digits: 0.5 gives 0.5 and 1000 gives 1000, but 1000000
// gives 1e+06, and the log shows it that way.
std::string text(std::optional<double> value)
{
    if (!value)
        return "unset";
    std::ostringstream out;
    out << *value;
    return out.str();
}

} // namespace

// Refused reads are logged too. A setting marked both unavailable and unreadable answers not
// available, since that is tested first. The reference into values_ is formed by the caller
// without the lock, but its value is read only here, under it.
template <typename T>
SystemSettingResult<T> SimSystemSettings::read(SystemSetting setting, const T& value)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(std::string("read ") + codeName(setting));
    if (unavailable_.contains(setting))
        return notAvailable(setting);
    if (unreadable_.contains(setting))
        return refused(setting, "the desktop's settings service did not answer");
    return value;
}

// A refused change is logged but leaves field untouched, and not available wins over locked. T is
// deduced from field and value alike, so the caller must pass exactly the field's type.
template <typename T>
SystemSettingOutcome SimSystemSettings::write(SystemSetting setting, T& field, T value, std::string description)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(description));
    if (unavailable_.contains(setting))
        return notAvailable(setting);
    if (locked_.contains(setting))
        return refused(setting, "the desktop's setting is locked");
    field = std::move(value);
    return SystemSettingDone{};
}

SystemSettingResult<bool> SimSystemSettings::darkAppearance()
{
    return read(SystemSetting::darkAppearance, values_.darkAppearance);
}

SystemSettingOutcome SimSystemSettings::setDarkAppearance(bool dark)
{
    return write(SystemSetting::darkAppearance, values_.darkAppearance, dark, "set darkAppearance " + text(dark));
}

SystemSettingResult<bool> SimSystemSettings::fileManagerShowsAllExtensions()
{
    return read(SystemSetting::fileManagerShowsAllExtensions, values_.fileManagerShowsAllExtensions);
}

SystemSettingOutcome SimSystemSettings::setFileManagerShowsAllExtensions(bool shows)
{
    return write(SystemSetting::fileManagerShowsAllExtensions, values_.fileManagerShowsAllExtensions, shows,
                 "set fileManagerShowsAllExtensions " + text(shows));
}

SystemSettingResult<bool> SimSystemSettings::fileManagerShowsHiddenFiles()
{
    return read(SystemSetting::fileManagerShowsHiddenFiles, values_.fileManagerShowsHiddenFiles);
}

SystemSettingOutcome SimSystemSettings::setFileManagerShowsHiddenFiles(bool shows)
{
    return write(SystemSetting::fileManagerShowsHiddenFiles, values_.fileManagerShowsHiddenFiles, shows,
                 "set fileManagerShowsHiddenFiles " + text(shows));
}

// Consults no marks, so it succeeds even when the file manager's settings are unavailable.
SystemSettingOutcome SimSystemSettings::restartFileManager()
{
    std::lock_guard lock(mutex_);
    calls_.emplace_back("restart fileManager");
    return SystemSettingDone{};
}

SystemSettingResult<bool> SimSystemSettings::dockAutohides()
{
    return read(SystemSetting::dockAutohides, values_.dockAutohides);
}

SystemSettingOutcome SimSystemSettings::setDockAutohides(bool autohides)
{
    return write(SystemSetting::dockAutohides, values_.dockAutohides, autohides,
                 "set dockAutohides " + text(autohides));
}

SystemSettingResult<std::optional<double>> SimSystemSettings::dockRevealDelay()
{
    return read(SystemSetting::dockRevealDelay, values_.dockRevealDelay);
}

SystemSettingOutcome SimSystemSettings::setDockRevealDelay(double seconds)
{
    // Both optionals are needed: write wants the field's own type, and text given a bare double
    // would pick the bool overload and log true instead of 0.5.
    return write(SystemSetting::dockRevealDelay, values_.dockRevealDelay, std::optional<double>(seconds),
                 "set dockRevealDelay " + text(std::optional<double>(seconds)));
}

SystemSettingOutcome SimSystemSettings::removeDockRevealDelay()
{
    return write(SystemSetting::dockRevealDelay, values_.dockRevealDelay, std::optional<double>(),
                 "remove dockRevealDelay");
}

// Availability hangs on dockAutohides alone, and a lock on it makes no difference. The call is
// logged either way.
SystemSettingOutcome SimSystemSettings::restartDock()
{
    std::lock_guard lock(mutex_);
    calls_.emplace_back("restart dock");
    if (unavailable_.contains(SystemSetting::dockAutohides))
        return notAvailable(SystemSetting::dockAutohides);
    return SystemSettingDone{};
}

SystemSettingResult<bool> SimSystemSettings::desktopIconsHidden()
{
    return read(SystemSetting::desktopIconsHidden, values_.desktopIconsHidden);
}

SystemSettingOutcome SimSystemSettings::setDesktopIconsHidden(bool hidden)
{
    return write(SystemSetting::desktopIconsHidden, values_.desktopIconsHidden, hidden,
                 "set desktopIconsHidden " + text(hidden));
}

SystemSettingResult<bool> SimSystemSettings::desktopDrawn()
{
    return read(SystemSetting::desktopDrawn, values_.desktopDrawn);
}

SystemSettingOutcome SimSystemSettings::setDesktopDrawn(bool drawn)
{
    return write(SystemSetting::desktopDrawn, values_.desktopDrawn, drawn, "set desktopDrawn " + text(drawn));
}

SimSystemSettings::Values SimSystemSettings::values() const
{
    std::lock_guard lock(mutex_);
    return values_;
}

// Replaces the whole struct and ignores the marks, so locked and unavailable settings change as
// well.
void SimSystemSettings::setValues(Values values)
{
    std::lock_guard lock(mutex_);
    values_ = std::move(values);
}

// The set is passed by reference before the lock is taken but touched only under it. Marking
// twice, or clearing a mark that is not there, changes nothing.
void SimSystemSettings::mark(std::set<SystemSetting>& marked, SystemSetting setting, bool on)
{
    std::lock_guard lock(mutex_);
    if (on)
        marked.insert(setting);
    else
        marked.erase(setting);
}

// The set holds the exceptions, hence the inversion: true erases the entry, and an empty set means
// that every setting is available.
void SimSystemSettings::setAvailable(SystemSetting setting, bool available)
{
    mark(unavailable_, setting, !available);
}

void SimSystemSettings::setLocked(SystemSetting setting, bool locked) { mark(locked_, setting, locked); }

void SimSystemSettings::setUnreadable(SystemSetting setting, bool unreadable)
{
    mark(unreadable_, setting, unreadable);
}

std::vector<std::string> SimSystemSettings::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

// Forgets the log only; values and marks stay as they are.
void SimSystemSettings::clearCalls()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

} // namespace platform
