// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace platform {
class Scheduler;
}

namespace tervalin::app {

struct AppBackends;
class VantrelSettingsModel;

// The About section's page on the desktop: links open in the default
// browser, the export asks for its file with the toolkit's save dialog, and
// the acceptance date is written in the user's locale.
using WebLinkOpener = std::function<void(const std::string& url)>;

QWidget* makeAboutPanelPage(VantrelSettingsModel& model, const AppBackends& backends,
                            const WebLinkOpener& openWebLink);

// Opens an http, https or mailto address with the desktop's default
// handler, started as every desktop entry is (platform::startDesktopEntry),
// on a queue of its own; any other address is left alone. Returns at once.
WebLinkOpener webLinkOpener(platform::Scheduler& scheduler);

} // namespace tervalin::app
