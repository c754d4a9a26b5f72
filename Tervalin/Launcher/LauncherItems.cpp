// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherItems.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Launcher/LauncherServices.h"

#include "Platform/Desktop/ApplicationLauncher.h"
#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/Desktop/DefaultHandlerOpener.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>

namespace tervalin::app {

namespace {

// Turns the ids kept in the configuration into catalogue records, edits those id lists, and opens
// what the user picks. Lookups read the model's current launcherApps; an edit changes a copy of
// the whole configuration and hands it to updateConfig. An opening leaves the main queue for
// openQueue_, and its outcome comes back through a lifetime guard, so that the model is touched on
// the main queue only while this object lives.
constexpr std::string_view trashLocation = "trash:///";

std::string couldNotOpen(const std::string& name) { return "Could not open " + name + "."; }

} // namespace

LauncherItems::LauncherItems(VantrelSettingsModel& model, LauncherServices& services)
    : model_(model), services_(services), mainQueue_(services.scheduler.mainQueue()),
      openQueue_(services.scheduler.makeSerialQueue("com.caldremon.tervalin.launcher.open"))
{
}

LauncherItems::~LauncherItems() = default;

// A linear search by exact id; the record is returned as a copy, so a later publication of the
// catalogue does not change it.
std::optional<LauncherAppRecord> LauncherItems::launcherApp(std::string_view id) const
{
    const auto& apps = model_.launcherApps.get();
    const auto found = std::find_if(apps.begin(), apps.end(), [&](const LauncherAppRecord& app) { return app.id == id; });
    if (found == apps.end())
        return std::nullopt;
    return *found;
}

// Keeps the order of the ids and skips those the catalogue lacks, so the result can be shorter
// than the list and its positions need not match.
std::vector<LauncherAppRecord> LauncherItems::resolve(const std::vector<std::string>& ids) const
{
    std::vector<LauncherAppRecord> resolved;
    for (const std::string& id : ids) {
        if (auto app = launcherApp(id))
            resolved.push_back(std::move(*app));
    }
    return resolved;
}

std::vector<LauncherAppRecord> LauncherItems::pinnedLauncherApps() const
{
    return resolve(model_.config.get().launcher.pinned);
}

std::vector<LauncherAppRecord> LauncherItems::recentLauncherApps() const
{
    return resolve(model_.config.get().launcher.recent);
}

void LauncherItems::pinLauncherApp(const LauncherAppRecord& app)
{
    vantrel::core::VantrelConfig changed = model_.config.get();
    auto& pinned = changed.launcher.pinned;
    // Leaving here drops the copy, so a repeated pin causes no configuration update.
    if (std::find(pinned.begin(), pinned.end(), app.id) != pinned.end())
        return;
    pinned.push_back(app.id);
    model_.updateConfig(std::move(changed));
}

// With pins a, b, c, dragging a onto c gives b, a, c, and dragging c onto a gives c, a, b.
void LauncherItems::movePinnedLauncherApp(const std::string& dragged, const std::string& target)
{
    if (dragged == target)
        return;
    vantrel::core::VantrelConfig changed = model_.config.get();
    auto& pinned = changed.launcher.pinned;
    const auto from = std::find(pinned.begin(), pinned.end(), dragged);
    // Both ids must be pinned already; otherwise the order stays as it was.
    if (from == pinned.end() || std::find(pinned.begin(), pinned.end(), target) == pinned.end())
        return;
    const std::vector<std::string> before = pinned;
    pinned.erase(from);
    // The target is looked up again because the erase shifts later elements and invalidates
    // iterators to them.
    pinned.insert(std::find(pinned.begin(), pinned.end(), target), dragged);
    // Already just before its target: nothing to write.
    if (pinned != before)
        model_.updateConfig(std::move(changed));
}

void LauncherItems::noteRecentLauncherApp(const std::string& id)
{
    vantrel::core::VantrelConfig changed = model_.config.get();
    auto& recent = changed.launcher.recent;
    // Erasing before inserting moves a known id to the front instead of doubling it: noting c in
    // a, b, c gives c, a, b.
    std::erase(recent, id);
    recent.insert(recent.begin(), id);
    // With ten other ids present, the new one makes eleven and the oldest falls off the end.
    if (recent.size() > recentLimit)
        recent.resize(recentLimit);
    model_.updateConfig(std::move(changed));
}

// An alias is replaced only when it has a handler; any other id is returned unchanged.
std::string LauncherItems::launchIdentifier(const std::string& bundleID) const
{
    const auto snapshot = services_.applications.snapshot();
    if (const auto alias = snapshot->aliases.find(bundleID); alias != snapshot->aliases.end() && alias->second.handler)
        return *alias->second.handler;
    return bundleID;
}

void LauncherItems::openLauncherApp(const LauncherAppRecord& app)
{
    vantrel::core::VantrelLogger::app().info("Launcher opens " + app.name);
    // Shared by both branches below, so opening the Trash is recorded as recent too. It must run
    // on the main queue, as it changes the model.
    auto done = lifetime_.guard([this, id = app.id](std::optional<std::string> error) {
        if (error)
            model_.lastError.set(std::move(error));
        else
            noteRecentLauncherApp(id);
    });
    if (app.bundleID) {
        // The alias is resolved here, before the work is queued, so the queued work needs no
        // access to this object.
        platform::InstalledApplication application{launchIdentifier(*app.bundleID), app.url};
        openQueue_->async([launcher = &services_.launcher, application, main = mainQueue_, done] {
            // The launcher reports through a callback, which posts to the main queue before
            // calling done.
            launcher->openApplication(application, {}, [main, done](std::optional<std::string> error) {
                main->async([done, error]() mutable { done(std::move(error)); });
            });
        });
        return;
    }
    // The Trash, or any other entry that is no application.
    const bool isTrash = app.url == services_.trashFolder;
    // The Trash is opened by its location, not by its folder path; other entries are opened by
    // their url.
    openQueue_->async([opener = &services_.opener, isTrash, url = app.url, name = app.name, main = mainQueue_, done] {
        const platform::DesktopOpenResult result =
            isTrash ? opener->openLocation(std::string(trashLocation)) : opener->openItem(url);
        std::optional<std::string> error;
        if (!result.opened)
            error = couldNotOpen(name);
        main->async([done, error]() mutable { done(std::move(error)); });
    });
}

void LauncherItems::openLauncherFile(const LauncherFileRecord& file)
{
    openQueue_->async([opener = &services_.opener, url = file.url, name = file.name, main = mainQueue_,
                       failed = lifetime_.guard([this](std::string text) { model_.lastError.set(std::move(text)); })] {
        // Only a failure goes back to the main queue, as a file that opened leaves nothing to
        // record.
        if (!opener->openItem(url).opened)
            main->async([failed, text = couldNotOpen(name)]() mutable { failed(std::move(text)); });
    });
}

} // namespace tervalin::app
