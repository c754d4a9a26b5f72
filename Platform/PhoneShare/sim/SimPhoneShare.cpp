// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/PhoneShare/sim/SimPhoneShare.h"

#include <algorithm>

namespace platform {

namespace {

// Plays the phone service from the public `phones` list and appends accepted hand-overs to `sent`.
// Whether a phone takes something is settled during the call, while the callback waits its turn on
// the main queue. There is no lock, so the test and the callers must use the lists from one
// thread. With no phones set, every hand-over is refused.
bool known(const std::vector<PhoneDevice>& phones, const std::string& id)
{
    return std::ranges::any_of(phones, [&id](const PhoneDevice& phone) { return phone.id == id; });
}

} // namespace

void SimPhoneShare::reachablePhones(Phones done)
{
    // The list is copied now, so changes the test makes before the callback runs do not show in
    // this answer.
    main_->async([done = std::move(done), phones = phones] { done(phones); });
}

void SimPhoneShare::shareFile(const std::string& deviceId, const std::filesystem::path& file, Taken done)
{
    const bool taken = known(phones, deviceId);
    // Recorded before the callback is queued, so `sent` is up to date when the answer arrives;
    // refused hand-overs leave no entry.
    if (taken)
        sent.push_back({deviceId, file, std::nullopt});
    main_->async([done = std::move(done), taken] {
        if (done)
            done(taken);
    });
}

void SimPhoneShare::shareText(const std::string& deviceId, const std::string& text,
                              const std::filesystem::path& textFile, Taken done)
{
    const bool taken = known(phones, deviceId);
    if (taken)
        sent.push_back({deviceId, textFile, text});
    main_->async([done = std::move(done), taken] {
        if (done)
            done(taken);
    });
}

} // namespace platform
