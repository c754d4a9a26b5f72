// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/PointerSettingsWrites.h"

#include "Tervalin/InputSettings/PointerLevelScale.h"

#include "Tervalin/App/VantrelSettingsModel.h"

namespace tervalin::input_settings {

using app::VantrelSettingsModel;
using vantrel::core::DeviceClass;
using vantrel::core::PointerDeviceSignature;

namespace {

template <typename Value>
void route(VantrelSettingsModel& model, const ResolvedPointerSelection& target, Value value,
           void (VantrelSettingsModel::*deviceSetter)(Value, const PointerDeviceSignature&),
           void (VantrelSettingsModel::*classSetter)(Value, DeviceClass))
{
    if (target.device)
        (model.*deviceSetter)(value, target.device->signature);
    else
        (model.*classSetter)(value, target.deviceClass);
}

} // namespace

void writeScrollDirection(VantrelSettingsModel& model, const ResolvedPointerSelection& target,
                          vantrel::core::ScrollDirection direction)
{
    route(model, target, direction, &VantrelSettingsModel::setScrollDirection,
          &VantrelSettingsModel::setDefaultScrollDirection);
}

void writeScrollSpeedLevel(VantrelSettingsModel& model, const ResolvedPointerSelection& target, int level)
{
    route(model, target, pointerMultiplier(level), &VantrelSettingsModel::setScrollSpeed,
          &VantrelSettingsModel::setDefaultScrollSpeed);
}

void writeSteppedScrolling(VantrelSettingsModel& model, const ResolvedPointerSelection& target, bool stepped)
{
    route(model, target, stepped, &VantrelSettingsModel::setSteppedScrolling,
          &VantrelSettingsModel::setDefaultSteppedScrolling);
}

void writeFlatPointer(VantrelSettingsModel& model, const ResolvedPointerSelection& target, bool flat)
{
    route(model, target, flat, &VantrelSettingsModel::setFlatPointer, &VantrelSettingsModel::setDefaultFlatPointer);
}

void writeSensitivityLevel(VantrelSettingsModel& model, const ResolvedPointerSelection& target, int level)
{
    route(model, target, pointerMultiplier(level), &VantrelSettingsModel::setSensitivity,
          &VantrelSettingsModel::setDefaultSensitivity);
}

} // namespace tervalin::input_settings
