#include "Platform/Desktop/linux/FileManagerReveal.h"

#include "Platform/Desktop/linux/GioDefaultHandlerOpener.h"

#include <gio/gio.h>

#include <mutex>
#include <optional>

namespace platform {

namespace {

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

std::string takeMessage(GError* error)
{
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr)
        g_error_free(error);
    return message;
}

} // namespace

// The connection to the bus, made on first use and again after it closed.
// Used on the work queue only.
class FileManagerReveal::Bus {
public:
    explicit Bus(std::string address) : address_(std::move(address)) {}
    ~Bus()
    {
        if (connection_ != nullptr)
            g_object_unref(connection_);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // Nothing when the file manager showed the URI; else why not.
    std::optional<std::string> call(const char* method, const std::string& uri)
    {
        if (auto failure = connect())
            return failure;
        const gchar* uris[] = {uri.c_str(), nullptr};
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1", method, g_variant_new("(^ass)", uris, ""), nullptr,
            G_DBUS_CALL_FLAGS_NONE, callTimeoutMilliseconds, nullptr, &error);
        if (reply == nullptr)
            return takeMessage(error);
        g_variant_unref(reply);
        return std::nullopt;
    }

private:
    std::optional<std::string> connect()
    {
        if (connection_ != nullptr && !g_dbus_connection_is_closed(connection_))
            return std::nullopt;
        if (connection_ != nullptr)
            g_object_unref(connection_);
        GError* error = nullptr;
        if (address_.empty()) {
            connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        } else {
            const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
            connection_ = g_dbus_connection_new_for_address_sync(address_.c_str(), flags, nullptr, nullptr, &error);
        }
        if (connection_ == nullptr)
            return takeMessage(error);
        // The program goes on when the bus goes away.
        g_dbus_connection_set_exit_on_close(connection_, FALSE);
        return std::nullopt;
    }

    const std::string address_;
    GDBusConnection* connection_ = nullptr;
};

namespace {

const Logger& revealLogger()
{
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
    if (itemURI.empty())
        return DesktopOpenResult::failed("The path " + item.string() + " cannot be shown.");
    const auto failure = bus.call(method, itemURI);
    if (!failure)
        return DesktopOpenResult::success();
    if (!opener)
        return DesktopOpenResult::failed("No file manager answered (" + *failure + ").");
    revealLogger().info(std::string("no file manager answered ") + method + " (" + *failure +
                        "); opening the folder instead");

    std::error_code error;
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
        const DesktopOpenResult result = show(*bus, opener, "ShowItems", item, item.parent_path());
        if (done)
            queue->async([done, result] { done(result); });
    });
}

void FileManagerReveal::openFolder(const std::filesystem::path& folder, std::shared_ptr<Queue> queue,
                                   Completion done)
{
    workQueue_->async([bus = bus_, opener = opener_, folder, queue = std::move(queue), done = std::move(done)] {
        std::error_code error;
        const DesktopOpenResult result = std::filesystem::is_directory(folder, error)
                                             ? show(*bus, opener, "ShowFolders", folder, folder)
                                             : DesktopOpenResult::failed("No folder exists at " + folder.string() + ".");
        if (done)
            queue->async([done, result] { done(result); });
    });
}

} // namespace platform
