// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimLocaleCalendar.h"

namespace platform {

// Holds one set of calendar names behind a mutex. names() returns a copy and setNames() replaces
// the whole set in one locked step, so a reader on another thread gets the old set or the new one,
// not a mixture.
SimLocaleCalendar::SimLocaleCalendar()
    : names_{1,
             {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
              "November", "December"},
             {"S", "M", "T", "W", "T", "F", "S"},
             {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
             {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
             false}
{
}

LocaleCalendarNames SimLocaleCalendar::names() const
{
    std::lock_guard lock(mutex_);
    return names_;
}

void SimLocaleCalendar::setNames(LocaleCalendarNames names)
{
    std::lock_guard lock(mutex_);
    names_ = std::move(names);
}

} // namespace platform
