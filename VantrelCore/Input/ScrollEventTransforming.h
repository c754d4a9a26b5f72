// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Input/EffectiveConfig.h"
#include "VantrelCore/Input/ScrollTransform.h"

#include "Platform/Input/InputEvent.h"

namespace vantrel::core {

// Something that rewrites scroll-wheel events in place, for callers that
// want to choose the transform. Answers the event it was given, or null to
// swallow it.
class ScrollEventTransforming {
public:
    virtual ~ScrollEventTransforming() = default;

    virtual platform::InputEvent* transform(platform::InputEvent& event, const EffectiveConfig& config) const = 0;
};

// The system's own scroll transform behind that interface; it never
// swallows an event.
class VantrelScrollEventTransformer final : public ScrollEventTransforming {
public:
    platform::InputEvent* transform(platform::InputEvent& event, const EffectiveConfig& config) const override
    {
        return &transformScroll(event, config);
    }
};

} // namespace vantrel::core
