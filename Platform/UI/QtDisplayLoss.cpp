// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtDisplayLoss.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <utility>

namespace platform {

namespace {

QtMessageHandler earlierHandler = nullptr;

std::function<void(const std::string&)>& lostDisplay()
{
    // Never destroyed: Qt may warn while static objects are taken apart.
    static auto* lost = new std::function<void(const std::string&)>();
    return *lost;
}

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke")) && lostDisplay()) {
        lostDisplay()(qEnvironmentVariable("DISPLAY").toStdString());
        // `lost` must not come back; should it, the program still ends
        // without its static destructors.
        std::_Exit(EXIT_FAILURE);
    }
    if (earlierHandler != nullptr)
        earlierHandler(type, context, message);
}

} // namespace

void onQtDisplayLoss(std::function<void(const std::string& display)> lost)
{
    [[maybe_unused]] static const bool installed = [] {
        earlierHandler = qInstallMessageHandler(onQtMessage);
        return true;
    }();
    lostDisplay() = std::move(lost);
}

} // namespace platform
