// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"
#include "Platform/UI/Menu.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class MouseButton { left, right, other };

struct StatusItemClick {
    MouseButton button = MouseButton::left;
    KeyModifiers modifiers = noModifier;

    friend bool operator==(const StatusItemClick&, const StatusItemClick&) = default;
};

// A rectangle in global screen coordinates, top-left origin.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// What an item shows: a system symbol, an image file, a picture drawn by
// the application, or a text title (the clock). The last one set wins.
struct StatusItemImage {
    std::string symbolName{};
    std::filesystem::path file{};
    // An encoded picture (PNG) in memory; it comes first when set.
    std::string encoded{};
    // Tinted to the bar's own colours, as symbols are; false keeps an
    // image's colours.
    bool isTemplate = true;

    friend bool operator==(const StatusItemImage&, const StatusItemImage&) = default;
};

// One item of the system's status area. It leaves the area when destroyed.
// Main thread only.
class StatusItem {
public:
    virtual ~StatusItem() = default;

    virtual void setImage(const StatusItemImage& image) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setToolTip(const std::string& toolTip) = 0;
    // A hidden item keeps its place and its settings.
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Called for each click on the item, left and right alike.
    virtual void setClickHandler(std::function<void(const StatusItemClick&)> handler) = 0;
    // Shows `menu` at the item once; the next click reaches the handler again.
    virtual void popUpMenu(const Menu& menu) = 0;
    // Where the item is on screen; nothing when the status area does not say.
    virtual std::optional<ScreenRect> frame() const = 0;
};

enum class StatusItemLength { square, variable };

// The system's status area (a tray). Main thread only.
class StatusBar {
public:
    virtual ~StatusBar() = default;

    virtual std::unique_ptr<StatusItem> addItem(StatusItemLength length) = 0;
    // Whether a status area is there to show the items now.
    virtual bool isAvailable() const = 0;
    // `handler` hears, on the main thread, each time a status area comes or
    // goes, whether one is there now; until the subscription ends.
    [[nodiscard]] virtual Subscription observeAvailability(std::function<void(bool available)> handler) = 0;
};

} // namespace platform
