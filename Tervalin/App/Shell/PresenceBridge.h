// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/RuntimeShell.h"

#include "Platform/UI/ApplicationPresence.h"

namespace tervalin::app {

// The runtime's presence switch on the application object's presence.
class PresenceBridge final : public ApplicationPresence {
public:
    // Keeps only a reference, so the platform's presence must outlive the bridge.
    explicit PresenceBridge(platform::ApplicationPresence& presence) : presence_(presence) {}

    ActivationPolicy activationPolicy() const override
    {
        // The two enums share their names but are separate types, so values are translated by
        // hand. Whatever is not regular is reported as accessory.
        return presence_.activationPolicy() == platform::ActivationPolicy::regular ? ActivationPolicy::regular
                                                                                   : ActivationPolicy::accessory;
    }
    void setActivationPolicy(ActivationPolicy policy) override
    {
        // The same mapping the other way; a policy added to either enum would fall to accessory
        // until both methods know it.
        presence_.setActivationPolicy(policy == ActivationPolicy::regular ? platform::ActivationPolicy::regular
                                                                         : platform::ActivationPolicy::accessory);
    }

private:
    platform::ApplicationPresence& presence_;
};

} // namespace tervalin::app
