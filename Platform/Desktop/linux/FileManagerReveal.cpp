// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/FileManagerReveal.h"

#include "Platform/Desktop/linux/GioDefaultHandlerOpener.h"
#include "Platform/Desktop/linux/SessionBusConnection.h"

#include <gio/gio.h>

#include <mutex>
#include <optional>

namespace platform {

namespace {

// Shows items by asking the file manager over D-Bus, and opens a folder through the opener when
// that call fails. revealFile and openFolder each post a job to the work queue; the job runs show
// and posts the result to the caller's queue. Jobs capture copies of the bus pointer and the
// opener instead of this, so they may outlive the object. Bus takes no lock of its own around
// connecting and calling.
constexpr int callTimeoutMilliseconds = 5000;

std::string fileURI(const std::filesystem::path& path)
{
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (uri == nullptr) {
        g_error_free(error);
        return {};
    }
    std::string result(uri);
    g_free(uri);
    return result;
}

} // namespace

// The file manager's side of the bus. Used on the work queue only.
class FileManagerReveal::Bus {
public:
    explicit Bus(std::string address) : connection_(std::move(address)) {}

    // Nothing when the file manager showed the URI; else why not.
    std::optional<std::string> call(const char* method, const std::string& uri)
    {
        // Has to succeed before get() is used below.
        if (auto failure = connection_.connect())
            return failure;
        // "^as" reads a null-terminated array and copies its strings, so a local array is enough.
        const gchar* uris[] = {uri.c_str(), nullptr};
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection_.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1", method, g_variant_new("(^ass)", uris, ""), nullptr,
            G_DBUS_CALL_FLAGS_NONE, callTimeoutMilliseconds, nullptr, &error);
        // A missing service, an error reply and a timeout after 5000 milliseconds all end here,
        // and show treats them alike.
        if (reply == nullptr)
            return takeErrorMessage(error);
        g_variant_unref(reply);
        return std::nullopt;
    }

private:
    SessionBusConnection connection_;
};

namespace {

const Logger& revealLogger()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static const Logger logger("com.caldremon.tervalin.platform", "desktop");
    return logger;
}

} // namespace

// No other kind of item than a folder is ever handed to a default handler,
// so a copied program or launcher is never started.
DesktopOpenResult FileManagerReveal::show(Bus& bus, const Opener& opener, const char* method,
                                          const std::filesystem::path& item, const std::filesystem::path& folder)
{
    const std::string itemURI = fileURI(item);
    // Without a URI the item can't be named to the file manager, so this fails before any call and
    // without trying the fallback.
    if (itemURI.empty())
        return DesktopOpenResult::failed("The path " + item.string() + " cannot be shown.");
    const auto failure = bus.call(method, itemURI);
    if (!failure)
        return DesktopOpenResult::success();
    // Calling an empty std::function would throw, so the missing fallback is answered here with
    // the bus failure as the reason.
    if (!opener)
        return DesktopOpenResult::failed("No file manager answered (" + *failure + ").");
    revealLogger().info(std::string("no file manager answered ") + method + " (" + *failure +
                        "); opening the folder instead");

    std::error_code error;
    // The error_code form yields false for a missing or unreadable folder instead of throwing on
    // the work queue. openFolder has checked already, but the folder may have gone during the bus
    // call.
    if (!std::filesystem::is_directory(folder, error))
        return DesktopOpenResult::failed("No folder exists at " + folder.string() + ".");
    std::string why;
    if (opener(fileURI(folder), why))
        return DesktopOpenResult::success();
    return DesktopOpenResult::failed("The folder " + folder.string() + " could not be opened: " + why);
}

FileManagerReveal::FileManagerReveal(std::shared_ptr<Queue> workQueue, Options options,
                                     Opener openWithDefaultHandler)
    : workQueue_(std::move(workQueue)), bus_(std::make_shared<Bus>(std::move(options.busAddress))),
      opener_(std::move(openWithDefaultHandler))
{
}

// Does not wait for queued jobs: each one shares ownership of the bus and still delivers its
// result.
FileManagerReveal::~FileManagerReveal() = default;

FileManagerReveal::Opener FileManagerReveal::gioDefaultHandler()
{
    return [](const std::string& uri, std::string& why) {
        const DesktopOpenResult result = GioDefaultHandlerOpener::openURI(uri);
        why = result.failure;
        return result.opened;
    };
}

void FileManagerReveal::revealFile(const std::filesystem::path& item, std::shared_ptr<Queue> queue, Completion done)
{
    workQueue_->async([bus = bus_, opener = opener_, item, queue = std::move(queue), done = std::move(done)] {
        // For "/home/a/b.txt" the file manager is given the file, while the fallback opens
        // "/home/a" without pointing out the file.
        const DesktopOpenResult result = show(*bus, opener, "ShowItems", item, item.parent_path());
        // The caller's queue is used only when there is a completion to run on it.
        if (done)
            queue->async([done, result] { done(result); });
    });
}

void FileManagerReveal::openFolder(const std::filesystem::path& folder, std::shared_ptr<Queue> queue,
                                   Completion done)
{
    workQueue_->async([bus = bus_, opener = opener_, folder, queue = std::move(queue), done = std::move(done)] {
        std::error_code error;
        // Checked before the bus is asked, so a path that is no folder never reaches the file
        // manager.
        const DesktopOpenResult result = std::filesystem::is_directory(folder, error)
                                             ? show(*bus, opener, "ShowFolders", folder, folder)
                                             : DesktopOpenResult::failed("No folder exists at " + folder.string() + ".");
        if (done)
            queue->async([done, result] { done(result); });
    });
}

} // namespace platform
