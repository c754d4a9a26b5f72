// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelPermissions/PermissionSnapshot.h"

#include <string>

namespace vantrel::permissions {

namespace {

// Turns a permission snapshot into a JSON object and back, each status travelling as its raw text.
// Decoding passes every field through decodeStatus, which refuses unknown words, so no partly read
// snapshot comes out.
PermissionGrantStatus decodeStatus(const platform::json::Reader& reader)
{
    const std::string text = reader.string();
    if (auto status = grantStatusNamed(text))
        return *status;
    // Leaves by throwing, as no return follows.
    reader.fail("unknown value \"" + text + "\"");
}

} // namespace

platform::json::Value encode(const PermissionSnapshot& snapshot)
{
    return platform::json::Object{
        {"accessibility", rawValue(snapshot.accessibility)},
        {"inputMonitoring", rawValue(snapshot.inputMonitoring)},
        {"screenRecording", rawValue(snapshot.screenRecording)},
    };
}

PermissionSnapshot decodePermissionSnapshot(const platform::json::Reader& reader)
{
    // Checked first so that a non-object fails as such rather than as a
    // missing first key.
    reader.object();
    // The three arguments share one type, so a swapped pair would compile unnoticed; keep the
    // constructor's order.
    return PermissionSnapshot(decodeStatus(reader.member("accessibility")),
                              decodeStatus(reader.member("inputMonitoring")),
                              decodeStatus(reader.member("screenRecording")));
}

} // namespace vantrel::permissions
