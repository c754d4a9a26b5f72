// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/GioDefaultHandlerOpener.h"

#include "Platform/DBus/linux/GioBus.h"
#include "Platform/Desktop/linux/DesktopEntryLaunch.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

namespace platform {

namespace {

using Handler = std::unique_ptr<GAppInfo, GObjectRelease>;

// Starts `handler` with the URI, the way every desktop entry is started.
DesktopOpenResult openWith(GAppInfo* handler, const std::string& uri)
{
    if (!G_IS_DESKTOP_APP_INFO(handler))
        return DesktopOpenResult::failed(std::string(g_app_info_get_name(handler)) + " is no desktop entry");
    const DesktopEntryStart start = startDesktopEntry(G_DESKTOP_APP_INFO(handler), {uri});
    return start.started ? DesktopOpenResult::success() : DesktopOpenResult::failed(start.failure);
}

// The default handler GIO chooses for the URI: the one of its scheme, else
// the one of the file's type (which also covers a URI GFile parses better).
Handler defaultHandler(const std::string& uri, std::string& failure)
{
    Handler handler;
    if (gchar* scheme = g_uri_parse_scheme(uri.c_str())) {
        if (*scheme != '\0')
            handler.reset(g_app_info_get_default_for_uri_scheme(scheme));
        g_free(scheme);
    }
    if (handler)
        return handler;
    GFile* file = g_file_new_for_uri(uri.c_str());
    GError* error = nullptr;
    handler.reset(g_file_query_default_handler(file, nullptr, &error));
    g_object_unref(file);
    if (!handler)
        failure = takeGioError(error);
    return handler;
}

// The application that opens folders, given the place as a location.
DesktopOpenResult openWithFolderHandler(const std::string& uri)
{
    const Handler handler(g_app_info_get_default_for_type("inode/directory", FALSE));
    if (!handler)
        return DesktopOpenResult::failed("No application opens folders");
    if (!g_app_info_supports_uris(handler.get()))
        return DesktopOpenResult::failed(std::string(g_app_info_get_name(handler.get())) + " does not open " + uri);
    return openWith(handler.get(), uri);
}

} // namespace

DesktopOpenResult GioDefaultHandlerOpener::openURI(const std::string& uri)
{
    std::string failure;
    const Handler handler = defaultHandler(uri, failure);
    if (!handler)
        return DesktopOpenResult::failed(failure);
    return openWith(handler.get(), uri);
}

DesktopOpenResult GioDefaultHandlerOpener::openItem(const std::filesystem::path& item)
{
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(item.c_str(), nullptr, &error);
    if (uri == nullptr)
        return DesktopOpenResult::failed(takeGioError(error));
    DesktopOpenResult result = openURI(uri);
    g_free(uri);
    return result;
}

DesktopOpenResult GioDefaultHandlerOpener::openLocation(const std::string& uri)
{
    DesktopOpenResult result = openURI(uri);
    if (result.opened || uri.starts_with("file:"))
        return result;
    DesktopOpenResult byFolders = openWithFolderHandler(uri);
    return byFolders.opened ? byFolders : result;
}

} // namespace platform
