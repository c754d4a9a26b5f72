// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardItem.h"
#include "Tervalin/Clipboard/PhoneShareFiles.h"

#include "Platform/PhoneShare/PhoneShare.h"

#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

// Sending a history item to the user's phone: the item goes into a private
// file (PhoneShareFiles) and that file, or the text itself, to the phone
// service, whose answers come later (see platform::PhoneShare). Main thread
// only.
class PhoneSharing {
public:
    PhoneSharing(platform::PhoneShare& share, PhoneShareFiles& files) : share_(share), files_(files) {}

    // The phones an item can go to now: none means nothing can be sent; one
    // is sent to at once; several are offered by name.
    void phones(platform::PhoneShare::Phones done) { share_.reachablePhones(std::move(done)); }

    // Hands the item over and says `taken` later whether the service took
    // it. False at once, handing nothing over, for an image without a PNG
    // form or a file that cannot be written.
    bool sendImage(const std::string& deviceId, const ClipboardItem& item, platform::PhoneShare::Taken taken = {});
    bool sendText(const std::string& deviceId, const std::string& text, platform::PhoneShare::Taken taken = {});

    // The PNG bytes of an image item: its stored PNG form, or the copied
    // bytes when they are PNG already.
    static std::optional<std::string> pngOf(const ClipboardItem& item);

private:
    platform::PhoneShare& share_;
    PhoneShareFiles& files_;
};

} // namespace tervalin::app
