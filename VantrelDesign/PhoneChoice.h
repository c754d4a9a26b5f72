// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/PhoneShare/PhoneShare.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vantrel::design {

// Where something the user sends to a phone goes, among the phones reachable
// now: with none, `noPhone` is called; one is sent to at once; several are
// offered by name in a menu at `at` (global), and the one chosen is sent
// to. The menu (called `menuName`, under `parent`, which may be null) goes
// away once closed.
struct PhoneChoice {
    std::function<void(const std::string& deviceId)> send;
    std::function<void()> noPhone;
    QPoint at;
    QWidget* parent = nullptr;
    QString menuName;
};

void choosePhone(const std::vector<platform::PhoneDevice>& phones, PhoneChoice choice);

} // namespace vantrel::design
