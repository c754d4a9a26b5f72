// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/VantrelAgentHealth.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <charconv>
#include <limits>

namespace vantrel::ipc {

namespace {

// Writes the members of one object in the order they are given. Member
// names are plain identifiers and go out as they are; strings and the
// uptime go through the JSON writer, which owns escaping and the forms of
// floating numbers.
class OrderedObjectWriter {
public:
    // The opening brace goes out at construction, so finish() must be called once, after the last
    // member. The text is appended to the caller's string, which has to outlive the writer.
    explicit OrderedObjectWriter(std::string& out) : out_(out) { out_ += '{'; }

    void member(std::string_view key, const std::string& value) { raw(key, written(platform::json::Value(value))); }
    void member(std::string_view key, double value) { raw(key, written(platform::json::Value(value))); }
    // A string literal given as the value would pick this overload, because pointer to bool is a
    // built-in conversion and beats the one to std::string. Text must therefore arrive as a
    // std::string.
    void member(std::string_view key, bool value) { raw(key, value ? "true" : "false"); }
    void member(std::string_view key, const std::vector<std::string>& values)
    {
        // An empty list still makes a member, an empty array, so it stays distinct from an absent
        // list.
        platform::json::Array array(values.begin(), values.end());
        raw(key, written(platform::json::Value(std::move(array))));
    }
    void member(std::string_view key, std::int64_t value)
    {
        // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
        // always fits. to_chars writes no terminator, which is why the length comes from the end
        // pointer.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        raw(key, std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    // An absent value makes no member at all, never a null.
    template <typename T>
    void optionalMember(std::string_view key, const std::optional<T>& value)
    {
        // The test is for presence, not truth: an optional holding false is still written, as
        // false.
        if (value)
            member(key, *value);
    }

    void finish() { out_ += '}'; }

private:
    static std::string written(const platform::json::Value& value)
    {
        return platform::json::write(value, platform::json::WriteStyle::compact);
    }

    // Takes a value that is already JSON text and adds no quotes or escapes to it. A first member
    // agentID gives {"agentID":"input-agent" and a following protocolVersion of 5 adds
    // ,"protocolVersion":5 to it.
    void raw(std::string_view key, std::string_view value)
    {
        // The comma goes before a member rather than after it, so a skipped optional member leaves
        // no stray comma behind.
        if (!first_)
            out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += key;
        out_ += "\":";
        out_ += value;
    }

    std::string& out_;
    bool first_ = true;
};

// A list of strings that may be missing or null.
std::optional<std::vector<std::string>> optionalStrings(const platform::json::Reader& member)
{
    // Tested before the elements are read, so that no list and an empty list give different
    // results: no value, and a value holding an empty vector.
    if (member.isMissing())
        return std::nullopt;
    std::vector<std::string> texts;
    for (std::size_t index = 0; index < member.size(); ++index)
        texts.push_back(member.element(index).string());
    return texts;
}

} // namespace

// Members are looked up by name, so their order in the text does not matter. A throw abandons the
// local record, and the caller never sees a half-filled one. The names must match those in
// encodeAgentHealthData, so a new field needs a line in both.
VantrelAgentHealth decodeAgentHealth(const platform::json::Reader& reader)
{
    reader.object(); // anything but an object fails here, with its path
    VantrelAgentHealth health;
    health.agentID = reader.member("agentID").string();
    health.protocolVersion = reader.member("protocolVersion").integer();
    health.appVersion = reader.member("appVersion").string();
    health.build = reader.member("build").string();
    // The bounds are those of the 32-bit field, so a number within them survives the cast
    // unchanged; 2147483648 already lies outside.
    health.processID = static_cast<std::int32_t>(reader.member("processID").integer(
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    health.uptimeSeconds = reader.member("uptimeSeconds").number();
    health.configSchemaVersion = reader.member("configSchemaVersion").integer();
    health.runtimeKillSwitchEngaged = reader.member("runtimeKillSwitchEngaged").optionalBoolean();
    health.runtimeStatus = reader.member("runtimeStatus").optionalString();
    health.inputMonitoringPermission = reader.member("inputMonitoringPermission").optionalBoolean();
    health.accessibilityPermission = reader.member("accessibilityPermission").optionalBoolean();
    health.screenRecordingPermission = reader.member("screenRecordingPermission").optionalBoolean();
    health.takenChords = optionalStrings(reader.member("takenChords"));
    health.takenChordsAgeSeconds = reader.member("takenChordsAgeSeconds").optionalNumber();
    health.hotKeyConflicts = optionalStrings(reader.member("hotKeyConflicts"));
    health.keyboardHeld = reader.member("keyboardHeld").optionalBoolean();
    health.windowAgentAway = reader.member("windowAgentAway").optionalBoolean();
    return health;
}

std::string encodeAgentHealthData(const VantrelAgentHealth& health)
{
    std::string out;
    // Only spares reallocations; a longer record simply grows the string.
    out.reserve(384);
    OrderedObjectWriter object(out);
    object.member("agentID", health.agentID);
    object.member("protocolVersion", health.protocolVersion);
    object.member("appVersion", health.appVersion);
    object.member("build", health.build);
    // Widened by hand because a 32-bit integer converts equally well to double, bool and the
    // 64-bit type, which would make the call ambiguous.
    object.member("processID", std::int64_t{health.processID});
    object.member("uptimeSeconds", health.uptimeSeconds);
    object.member("configSchemaVersion", health.configSchemaVersion);
    object.optionalMember("runtimeKillSwitchEngaged", health.runtimeKillSwitchEngaged);
    object.optionalMember("runtimeStatus", health.runtimeStatus);
    object.optionalMember("inputMonitoringPermission", health.inputMonitoringPermission);
    object.optionalMember("accessibilityPermission", health.accessibilityPermission);
    object.optionalMember("screenRecordingPermission", health.screenRecordingPermission);
    object.optionalMember("takenChords", health.takenChords);
    object.optionalMember("takenChordsAgeSeconds", health.takenChordsAgeSeconds);
    object.optionalMember("hotKeyConflicts", health.hotKeyConflicts);
    object.optionalMember("keyboardHeld", health.keyboardHeld);
    object.optionalMember("windowAgentAway", health.windowAgentAway);
    object.finish();
    return out;
}

std::optional<VantrelAgentHealth> decodeAgentHealthData(std::string_view data)
{
    try {
        // Kept in a named local so that the parsed document lives for as long as the reader walks
        // it.
        const auto document = platform::json::parse(data);
        return decodeAgentHealth(platform::json::Reader(document));
    } catch (const platform::json::ParseError&) {
        // Malformed text and a well-formed text of the wrong shape end the same way for the
        // caller. Other exceptions, such as a failed allocation, pass through.
        return std::nullopt;
    } catch (const platform::json::DecodeError&) {
        return std::nullopt;
    }
}

} // namespace vantrel::ipc
