// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/AlertPresenter.h"

namespace platform {

// Alerts as Qt message boxes brought to the front: application-modal ones,
// and notices that block nothing and go when closed.
class QtAlertPresenter final : public AlertPresenter {
public:
    std::size_t runModal(const Alert& alert) override;
    void showNotice(const Alert& alert, std::function<void(std::size_t)> answered) override;
};

} // namespace platform
