#pragma once

#include "Platform/UI/AlertPresenter.h"

namespace platform {

// Alerts as Qt message boxes, application-modal, brought to the front.
class QtAlertPresenter final : public AlertPresenter {
public:
    std::size_t runModal(const Alert& alert) override;
};

} // namespace platform
