// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/LocaleCalendar.h"

#include <mutex>

namespace platform {

// A locale a test chooses; English with Sunday first until it does.
class SimLocaleCalendar final : public LocaleCalendar {
public:
    SimLocaleCalendar();
    explicit SimLocaleCalendar(LocaleCalendarNames names) : names_(std::move(names)) {}

    LocaleCalendarNames names() const override;
    void setNames(LocaleCalendarNames names);

private:
    mutable std::mutex mutex_;
    LocaleCalendarNames names_;
};

} // namespace platform
