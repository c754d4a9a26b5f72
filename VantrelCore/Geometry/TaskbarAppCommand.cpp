// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/TaskbarAppCommand.h"

#include "VantrelCore/Config/SectionCoding.h"

namespace vantrel::core {

namespace {

// Turns the taskbar context menu's messages into JSON and back: the query for entries, the entries
// in reply and the command chosen. A window or menu path that is missing decodes to an empty
// optional, and the encoders leave out an empty optional instead of writing a null. Each encoder
// shares its member names with its decoder, so a rename has to be made in both.
std::optional<VantrelWindowRecord> decodeOptionalWindow(const platform::json::Reader& reader)
{
    if (reader.isMissing())
        return std::nullopt;
    return decodeWindowRecord(reader);
}

// A missing list stays distinct from an empty one: the encoders write a menu path that is set but
// has no titles, and omit only an unset one.
std::optional<std::vector<std::string>> decodeOptionalStrings(const platform::json::Reader& reader)
{
    if (reader.isMissing())
        return std::nullopt;
    return decodeStringList(reader);
}

} // namespace

TaskbarAppCommandRequest decodeTaskbarAppCommandRequest(const platform::json::Reader& reader)
{
    reader.object();
    TaskbarAppCommandRequest request;
    request.command = decodeCase<TaskbarAppCommand>(reader.member("command"));
    // The member is looked up before it is known to exist; the helper then asks the resulting
    // reader whether it is missing.
    request.window = decodeOptionalWindow(reader.member("window"));
    request.bundleID = reader.member("bundleID").optionalString();
    request.menuPath = decodeOptionalStrings(reader.member("menuPath"));
    return request;
}

platform::json::Value encode(const TaskbarAppCommandRequest& request)
{
    platform::json::Object object{{"command", encodeCase(request.command)}};
    if (request.window)
        object.emplace("window", encode(*request.window));
    if (request.bundleID)
        object.emplace("bundleID", *request.bundleID);
    // The path is written whenever it is set, whatever the command is.
    if (request.menuPath)
        object.emplace("menuPath", encodeStringList(*request.menuPath));
    return object;
}

TaskbarAppMenuRequest decodeTaskbarAppMenuRequest(const platform::json::Reader& reader)
{
    reader.object();
    return {decodeOptionalWindow(reader.member("window")), reader.member("bundleID").optionalString()};
}

platform::json::Value encode(const TaskbarAppMenuRequest& request)
{
    // With neither field set the result is an empty object.
    platform::json::Object object;
    if (request.window)
        object.emplace("window", encode(*request.window));
    if (request.bundleID)
        object.emplace("bundleID", *request.bundleID);
    return object;
}

TaskbarAppMenuAction decodeTaskbarAppMenuAction(const platform::json::Reader& reader)
{
    reader.object();
    TaskbarAppMenuAction action;
    action.id = reader.member("id").string();
    action.title = reader.member("title").string();
    action.command = decodeCase<TaskbarAppCommand>(reader.member("command"));
    action.menuPath = decodeOptionalStrings(reader.member("menuPath"));
    return action;
}

platform::json::Value encode(const TaskbarAppMenuAction& action)
{
    platform::json::Object object{
        {"id", action.id},
        {"title", action.title},
        {"command", encodeCase(action.command)},
    };
    if (action.menuPath)
        object.emplace("menuPath", encodeStringList(*action.menuPath));
    return object;
}

std::vector<TaskbarAppMenuAction> decodeTaskbarAppMenuActions(const platform::json::Reader& reader)
{
    return decodeList(reader, decodeTaskbarAppMenuAction);
}

platform::json::Value encode(const std::vector<TaskbarAppMenuAction>& actions)
{
    // The lambda selects the single-entry overload, since the overloaded name `encode` alone would
    // be ambiguous as a template argument.
    return encodeList(actions, [](const TaskbarAppMenuAction& action) { return encode(action); });
}

} // namespace vantrel::core
