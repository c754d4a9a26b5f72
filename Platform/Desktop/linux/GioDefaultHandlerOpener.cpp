// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/GioDefaultHandlerOpener.h"

#include "Platform/DBus/linux/GioBus.h"

#include <gio/gio.h>

namespace platform {

namespace {

// The application that opens folders, given the place as a location.
DesktopOpenResult openWithFolderHandler(const std::string& uri)
{
    GAppInfo* handler = g_app_info_get_default_for_type("inode/directory", FALSE);
    if (handler == nullptr)
        return DesktopOpenResult::failed("No application opens folders");
    DesktopOpenResult result = DesktopOpenResult::success();
    if (!g_app_info_supports_uris(handler)) {
        result = DesktopOpenResult::failed(std::string(g_app_info_get_name(handler)) + " does not open " + uri);
    } else {
        GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
        GError* error = nullptr;
        if (!g_app_info_launch_uris(handler, &uris, nullptr, &error))
            result = DesktopOpenResult::failed(takeGioError(error));
    }
    g_object_unref(handler);
    return result;
}

} // namespace

DesktopOpenResult GioDefaultHandlerOpener::openURI(const std::string& uri)
{
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
        return DesktopOpenResult::success();
    return DesktopOpenResult::failed(takeGioError(error));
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
