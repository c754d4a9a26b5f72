// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Notifications/DarwinNotificationObserver.h"

#include <exception>
#include <utility>

namespace vantrel::core {

// Registers the handler during construction and keeps a thrown std::exception as text, so the
// object exists either way and its owner must check whether registration succeeded.
DarwinNotificationObserver::DarwinNotificationObserver(platform::Notify& notify, std::string name,
                                                       std::shared_ptr<platform::Queue> queue,
                                                       std::function<void()> handler)
    : name_(std::move(name))
{
    try {
        // Reads name_ because the name parameter has already been moved from.
        registration_ = notify.registerHandler(name_, std::move(queue), std::move(handler));
    } catch (const std::exception& error) {
        registrationError_ = error.what();
    }
}

} // namespace vantrel::core
