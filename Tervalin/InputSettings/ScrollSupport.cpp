// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/ScrollSupport.h"

namespace tervalin::input_settings {

using vantrel::core::DeviceClass;
using vantrel::core::ScrollDirection;

ScrollSupport scrollSupport(DeviceClass deviceClass, const vantrel::core::PointerDeviceSettings& settings)
{
    ScrollSupport support;
    support.speedApplies = deviceClass == DeviceClass::trackpad;
    if (!support.speedApplies)
        support.speedNote = "Not on Linux: the X server's libinput driver has no speed setting for wheels.";
    support.wheelNote = "Not on Linux: the X server's libinput driver has no stepped or smooth setting.";
    if (settings.scrollDirection == ScrollDirection::windows && !settings.horizontalScrollReversed)
        support.directionNote = "Side-to-side scrolling turns too: libinput reverses both directions together.";
    return support;
}

} // namespace tervalin::input_settings
