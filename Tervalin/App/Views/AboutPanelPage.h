// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QWidget;

namespace tervalin::app {

struct AppBackends;
class VantrelSettingsModel;

// The About section's page on the desktop: links open in the default
// browser, the export asks for its file with the toolkit's save dialog, and
// the acceptance date is written in the user's locale.
QWidget* makeAboutPanelPage(VantrelSettingsModel& model, const AppBackends& backends);

// Opens an http, https or mailto address with the desktop's default
// handler; any other address is left alone.
void openWebLink(const std::string& url);

} // namespace tervalin::app
