// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/VantrelSettingsModel.h"

#include <functional>
#include <utility>

namespace tervalin::settings {

// How every settings control reaches the configuration: the getter reads
// one field of the model's current configuration; the setter writes the
// new value into a fresh copy of the whole record and hands it to
// updateConfig(), which normalises it, publishes it at once (so a clamped
// value shows clamped), clears the last error and saves once after a burst.
// Nothing is kept between calls.
template <typename Value>
struct ConfigBinding {
    std::function<Value()> get;
    std::function<void(Value)> set;
};

// `field` maps the configuration to the one field the control edits, e.g.
// [](VantrelConfig& c) -> bool& { return c.altTab.enabled; }.
template <typename Field>
auto bindConfig(app::VantrelSettingsModel& model, Field field)
{
    using Value = std::decay_t<decltype(field(std::declval<vantrel::core::VantrelConfig&>()))>;
    return ConfigBinding<Value>{
        [&model, field] {
            vantrel::core::VantrelConfig copy = model.config.get();
            return Value(field(copy));
        },
        [&model, field](Value value) {
            vantrel::core::VantrelConfig copy = model.config.get();
            field(copy) = std::move(value);
            model.updateConfig(std::move(copy));
        }};
}

} // namespace tervalin::settings
