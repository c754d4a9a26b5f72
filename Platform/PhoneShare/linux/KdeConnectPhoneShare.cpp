// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/PhoneShare/linux/KdeConnectPhoneShare.h"

#include "Platform/DBus/linux/GioBus.h"
#include "Platform/Foundation/Log/Logger.h"

#include <chrono>

namespace platform {

namespace {

// Lists phones and hands over files and texts through blocking D-Bus calls kept off the caller's
// thread. Each public method queues a job on the share's serial queue; the job makes its calls
// through the shared Bus and posts the result to the main queue, where the callback runs. Bus has
// no lock of its own and relies on that serial queue to keep two jobs from using its connection at
// once. Jobs hold their own references to Bus and the main queue and do not touch the
// KdeConnectPhoneShare object.
constexpr const char* service = "org.kde.kdeconnect";
constexpr const char* daemonPath = "/modules/kdeconnect";
constexpr const char* daemonInterface = "org.kde.kdeconnect.daemon";
constexpr const char* deviceInterface = "org.kde.kdeconnect.device";
constexpr const char* shareInterface = "org.kde.kdeconnect.device.share";
// The calls run on a queue of their own, so a slow daemon (or a busy
// machine) keeps no one waiting but the answer.
constexpr Duration callTimeout = std::chrono::seconds(5);

std::string devicePath(const std::string& id) { return std::string(daemonPath) + "/devices/" + id; }

// Device ids come from the daemon; one that would reach outside the
// daemon's own object tree is not used as a path.
bool isPlainId(const std::string& id)
{
    // An empty id would leave the path ending in a slash, which is not a valid D-Bus object path.
    if (id.empty())
        return false;
    for (const char c : id) {
        // These are the characters D-Bus allows within one path element. A slash would start
        // another element, so "a/b" would name an object one level below a device.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string fileUrl(const std::filesystem::path& file)
{
    std::string url = "file://";
    static constexpr char hex[] = "0123456789ABCDEF";
    // Bytes are taken as unsigned so that c >> 4 stays within 0 to 15; a UTF-8 "é" (C3 A9) becomes
    // "%C3%A9".
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

} // namespace

// The session bus, connected on first use and again after it closed, and
// the blocking calls on it. Used on the share's queue only.
struct KdeConnectPhoneShare::Bus {
    std::string address;
    GioBusConnection connection;

    // The pointer is borrowed from `connection`, so callers must not unref it; it is null when no
    // bus can be reached, and the next call then tries again.
    GDBusConnection* get()
    {
        if (connection && !g_dbus_connection_is_closed(connection.get()))
            return connection.get();
        std::string failure;
        connection = openMessageBus(G_BUS_TYPE_SESSION, address, failure);
        if (!connection)
            Logger("com.caldremon.tervalin.app", "clipboard").info("No session bus for KDE Connect: " + failure);
        return connection.get();
    }

    // Makes one owner check, one listing call and one call per phone with a plain id, each limited
    // by callTimeout: with three phones that is five calls, so up to 25 seconds on a daemon that
    // barely answers.
    std::vector<PhoneDevice> reachablePhones()
    {
        std::vector<PhoneDevice> phones;
        GDBusConnection* bus = get();
        if (!bus || !busNameHasOwner(bus, service, callTimeout))
            return phones;
        std::string failure;
        // The two TRUE flags ask for devices that are reachable and also paired.
        const GioVariant reply = callBusMethod(bus, service, daemonPath, daemonInterface, "devices",
                                               g_variant_new("(bb)", TRUE, TRUE), G_VARIANT_TYPE("(as)"), callTimeout,
                                               failure);
        if (!reply)
            return phones;
        GVariantIter* ids = nullptr;
        g_variant_get(reply.get(), "(as)", &ids);
        const gchar* id = nullptr;
        while (g_variant_iter_next(ids, "&s", &id)) {
            // "&s" lends a pointer into the reply, so the id is copied here. It also serves as the
            // name until the daemon gives a better one; a failed name query therefore still lists
            // the phone.
            PhoneDevice phone{id, id};
            if (!isPlainId(phone.id))
                continue;
            const std::string path = devicePath(phone.id);
            const GioVariant name = callBusMethod(bus, service, path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                                                  g_variant_new("(ss)", deviceInterface, "name"),
                                                  G_VARIANT_TYPE("(v)"), callTimeout, failure);
            if (name) {
                GVariant* value = nullptr;
                g_variant_get(name.get(), "(v)", &value);
                // g_variant_get_string needs a string, so any other type keeps the id as name.
                // "(v)" gave a reference of our own, dropped below once the text has been copied.
                if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                    phone.name = g_variant_get_string(value, nullptr);
                if (value)
                    g_variant_unref(value);
            }
            phones.push_back(std::move(phone));
        }
        // g_variant_get allocated this iterator for "as", so it has to be freed after the loop.
        g_variant_iter_free(ids);
        return phones;
    }

    // True means the daemon replied without an error, not that the phone has received anything.
    // Without a bus or with an id that is not plain, no call is made and `failure` stays as it
    // was.
    bool callShare(const std::string& deviceId, const char* method, const std::string& argument, std::string& failure)
    {
        GDBusConnection* bus = get();
        if (!bus || !isPlainId(deviceId))
            return false;
        const std::string path = devicePath(deviceId) + "/share";
        const GioVariant reply = callBusMethod(bus, service, path.c_str(), shareInterface, method,
                                               g_variant_new("(s)", argument.c_str()), nullptr, callTimeout, failure);
        return reply != nullptr;
    }

    bool shareFile(const std::string& deviceId, const std::filesystem::path& file)
    {
        std::string failure;
        if (callShare(deviceId, "shareUrl", fileUrl(file), failure))
            return true;
        Logger("com.caldremon.tervalin.app", "clipboard").info("KDE Connect did not take the file: " + failure);
        return false;
    }

    bool shareText(const std::string& deviceId, const std::string& text, const std::filesystem::path& textFile)
    {
        std::string failure;
        // Any failure leads to the file, a timeout included, so `textFile` must hold the text
        // before the job runs, and the two attempts together may take twice callTimeout.
        if (callShare(deviceId, "shareText", text, failure))
            return true;
        // Older daemons know only files.
        return shareFile(deviceId, textFile);
    }
};

// Nothing connects here; the bus is opened by the first job that needs it.
KdeConnectPhoneShare::KdeConnectPhoneShare(Scheduler& scheduler, std::string busAddress)
    : bus_(std::make_shared<Bus>(Bus{std::move(busAddress), nullptr})),
      queue_(scheduler.makeSerialQueue("com.caldremon.tervalin.app.phone-share")), main_(scheduler.mainQueue())
{
}

KdeConnectPhoneShare::~KdeConnectPhoneShare() = default;

void KdeConnectPhoneShare::reachablePhones(Phones done)
{
    asyncUnjoined(queue_, [bus = bus_, main = main_, done = std::move(done)]() mutable {
        // The captures are evaluated here on the share's queue, so the blocking listing runs
        // before async is called and the main queue receives just the finished list.
        main->async([phones = bus->reachablePhones(), done = std::move(done)] { done(phones); });
    });
}

void KdeConnectPhoneShare::shareFile(const std::string& deviceId, const std::filesystem::path& file, Taken done)
{
    // Id and path are copied because the caller's references may be gone by the time the job runs.
    // The callback may still come after the share is destroyed, so it must not depend on the
    // share.
    asyncUnjoined(queue_, [bus = bus_, main = main_, deviceId, file, done = std::move(done)]() mutable {
        main->async([taken = bus->shareFile(deviceId, file), done = std::move(done)] {
            if (done)
                done(taken);
        });
    });
}

void KdeConnectPhoneShare::shareText(const std::string& deviceId, const std::string& text,
                                     const std::filesystem::path& textFile, Taken done)
{
    asyncUnjoined(queue_, [bus = bus_, main = main_, deviceId, text, textFile, done = std::move(done)]() mutable {
        main->async([taken = bus->shareText(deviceId, text, textFile), done = std::move(done)] {
            if (done)
                done(taken);
        });
    });
}

} // namespace platform
