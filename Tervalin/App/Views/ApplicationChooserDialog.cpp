// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/ApplicationChooserDialog.h"

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/UI/ApplicationChooserDialog.h"

#include <QApplication>

namespace tervalin::app {

namespace {

// Lets the user pick an installed application and reduces the chosen desktop entry to what the
// caller wants. Both public methods go through this helper, which gives the lookup's present
// snapshot to the platform's dialog, over the active window. One then passes the entry's id to a
// callback, the other returns the entry's location.
std::optional<platform::DesktopEntryRecord> choose(const platform::ApplicationLookup& applications,
                                                   const std::string& title, const std::string& prompt)
{
    return platform::ApplicationChooserDialog::choose(*applications.snapshot(), QString::fromStdString(title),
                                                      QString::fromStdString(prompt), QApplication::activeWindow());
}

} // namespace

void DesktopApplicationChooser::chooseApplication(const ApplicationChooserRequest& request,
                                                  std::function<void(std::optional<std::string>)> done)
{
    // The choice is complete before done is called, so done runs within this call, and with
    // nothing when there was no choice.
    const auto chosen = choose(applications_, request.title, request.prompt);
    done(chosen ? std::optional<std::string>(chosen->id) : std::nullopt);
}

std::optional<std::filesystem::path> DesktopApplicationChooser::chooseEntry(const std::string& title,
                                                                            const std::string& prompt) const
{
    const auto chosen = choose(applications_, title, prompt);
    return chosen ? std::optional<std::filesystem::path>(chosen->location) : std::nullopt;
}

} // namespace tervalin::app
