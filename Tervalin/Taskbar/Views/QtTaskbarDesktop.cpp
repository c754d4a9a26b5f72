// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/QtTaskbarDesktop.h"

#include "Tervalin/Taskbar/Views/TaskbarScreenSpace.h"

#include "Platform/UI/QtDevicePixels.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace tervalin::app {

// Lists the screens under identifiers hashed from their names and tells subscribers when they
// change. Screens coming, going, becoming primary or changing geometry all end in announce(),
// which passes no detail, so a handler has to call screens() for the new state. Desktop switches
// bypass that list and come from the watcher.
std::optional<std::string> displayIdentifier(const QScreen& screen)
{
    const QByteArray name = screen.name().toUtf8();
    if (name.isEmpty())
        return std::nullopt;
    // FNV-1a.
    std::uint32_t hash = 2166136261u;
    for (const char byte : name) {
        // Where plain char is signed, a byte from 0x80 up would extend its sign into the upper 24
        // bits and change the hash.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return std::to_string(hash);
}

QtTaskbarDesktop::QtTaskbarDesktop(std::shared_ptr<platform::Queue> mainQueue, platform::X11RootWatcher* watcher)
    : mainQueue_(std::move(mainQueue)), watcher_(watcher)
{
    // Screens already there get no screenAdded signal, so they are connected here.
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        announce();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen*) { announce(); });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen*) { announce(); });
}

QtTaskbarDesktop::~QtTaskbarDesktop() = default;

void QtTaskbarDesktop::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, [this](const QRect&) { announce(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this](const QRect&) { announce(); });
}

void QtTaskbarDesktop::announce()
{
    // The loop runs over a copy, because a handler may subscribe or cancel and so change the list.
    // The shared entries keep each function alive for the round; one cancelled midway is still
    // called in it.
    for (const auto& handler : Handlers(*screenHandlers_))
        (*handler)();
}

std::vector<TaskbarScreen> QtTaskbarDesktop::screens() const
{
    std::vector<TaskbarScreen> result;
    for (const auto& screen : platform::deviceScreens()) {
        const QRect& frame = screen.frame;
        result.push_back({displayIdentifier(*screen.screen), fromDevice(frame), fromDevice(screen.available),
                          {double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())},
                          screen.scale});
    }
    return result;
}

platform::Subscription QtTaskbarDesktop::observeScreenChanges(std::function<void()> handler)
{
    auto entry = std::make_shared<std::function<void()>>(std::move(handler));
    screenHandlers_->push_back(entry);
    // Cancelling after the desktop is gone finds no list and does nothing. The entry is matched by
    // pointer, so equal handlers stay apart.
    return platform::Subscription([list = std::weak_ptr<Handlers>(screenHandlers_),
                                   weak = std::weak_ptr<std::function<void()>>(entry)] {
        const auto handlers = list.lock();
        const auto found = weak.lock();
        if (handlers && found)
            std::erase(*handlers, found);
    });
}

platform::Subscription QtTaskbarDesktop::observeSpaceChanges(std::function<void()> handler)
{
    if (watcher_ == nullptr)
        return {};
    return watcher_->observeDesktopSwitches(mainQueue_, std::move(handler));
}

} // namespace tervalin::app
