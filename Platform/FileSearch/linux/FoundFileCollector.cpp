// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/FileSearch/linux/FoundFileCollector.h"

#include "Platform/Foundation/Text/CaseFolding.h"

#include <gio/gio.h>

#include <climits>
#include <cstdlib>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The path with every link, "." and ".." resolved; nothing when it leads
// nowhere.
std::optional<fs::path> resolvedPath(const fs::path& path)
{
    // Given a buffer, realpath fails for a result longer than PATH_MAX, so such a path counts as
    // leading nowhere.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return std::nullopt;
    return fs::path(resolved);
}

// The part of `path` below `home`; nothing when it is not strictly inside.
std::optional<fs::path> insideHome(const fs::path& path, const fs::path& home)
{
    const std::string& text = path.native();
    const std::string& root = home.native();
    const bool rootIsSlash = root == "/";
    // The byte after the prefix must be a slash: with home /home/user, /home/user2/a shares the
    // prefix but is refused, while /home/user/docs/a gives docs/a. Home itself is refused by its
    // size. A root of / already ends in the slash, so /etc gives etc.
    if (text.size() <= root.size() || text.compare(0, root.size(), root) != 0
        || (!rootIsSlash && text[root.size()] != '/'))
        return std::nullopt;
    return fs::path(text.substr(root.size() + (rootIsSlash ? 0 : 1)));
}

} // namespace

FoundFileCollector::FoundFileCollector(fs::path home, const FileSearchRequest& request)
    : home_(std::move(home)), limit_(request.limit), accepts_(request.accepts)
{
}

bool FoundFileCollector::offer(const fs::path& path)
{
    if (isFull())
        return false;
    if (!isValidUtf8(path.native()))
        return true;
    const auto resolved = resolvedPath(path);
    // Checked again because a link with a UTF-8 name may lead to a path that is not UTF-8.
    if (!resolved || !isValidUtf8(resolved->native()))
        return true;
    const auto relative = insideHome(*resolved, home_);
    // The resolved path is recorded before the filter and the description, so one that fails
    // either is not tried again under another form.
    if (!relative || !seen_.insert(*resolved).second)
        return true;
    if (accepts_ && !accepts_(*relative))
        return true;
    // An item that vanished since it was resolved gives nothing and takes no place in the limit.
    if (auto item = describeFoundFile(*resolved))
        found_.push_back(std::move(*item));
    // Already false for the item that fills the answer, so the source can stop without offering
    // another.
    return !isFull();
}

std::optional<FoundFile> describeFoundFile(const fs::path& path)
{
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info = g_file_query_info(file,
                                        G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME "," G_FILE_ATTRIBUTE_STANDARD_TYPE
                                        "," G_FILE_ATTRIBUTE_STANDARD_FAST_CONTENT_TYPE,
                                        G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    g_object_unref(file);
    if (info == nullptr)
        return std::nullopt;
    FoundFile found;
    found.path = path;
    const char* displayName = g_file_info_get_display_name(info);
    found.displayName = displayName != nullptr ? displayName : path.filename().string();
    found.isFolder = g_file_info_get_file_type(info) == G_FILE_TYPE_DIRECTORY;
    const char* contentType = g_file_info_get_attribute_string(info, G_FILE_ATTRIBUTE_STANDARD_FAST_CONTENT_TYPE);
    if (contentType != nullptr && !g_content_type_is_unknown(contentType)) {
        if (gchar* description = g_content_type_get_description(contentType)) {
            found.typeDescription = description;
            g_free(description);
        }
    }
    // The strings read from info belong to it, so it is released only after they are copied.
    g_object_unref(info);
    return found;
}

} // namespace platform
