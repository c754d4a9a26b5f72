// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace platform {
class LocaleCalendar;
class OutputAudio;
class Scheduler;
class SettingsPanes;
} // namespace platform

namespace tervalin::app {

class VantrelSettingsModel;

// What a tray flyout needs besides its host's actions: the settings model
// and the desktop services behind the calendar, the sound slider and the
// tiles. Every host passes the same one; all of it outlives the flyouts.
struct TrayEnvironment {
    VantrelSettingsModel& model;
    platform::Scheduler& scheduler;
    platform::OutputAudio& audio;
    const platform::LocaleCalendar& calendar;
    // None: the tiles' settings panes say they are not available.
    platform::SettingsPanes* settingsPanes = nullptr;
    // The header's picture of the application.
    QImage applicationIcon{};
};

} // namespace tervalin::app
