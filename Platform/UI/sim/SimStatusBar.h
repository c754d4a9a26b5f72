// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/StatusBar.h"

#include <memory>
#include <vector>

namespace platform {

class SimStatusBar;

// A status item that keeps what it was given, for tests to read, and that a
// test can click.
class SimStatusItem final : public StatusItem {
public:
    ~SimStatusItem() override;

    void setImage(const StatusItemImage& image) override;
    void setTitle(const std::string& title) override;
    void setToolTip(const std::string& toolTip) override { toolTip_ = toolTip; }
    void setVisible(bool visible) override;
    bool isVisible() const override { return visible_; }
    void setClickHandler(std::function<void(const StatusItemClick&)> handler) override;
    void popUpMenu(const Menu& menu) override { poppedUpMenus_.push_back(menu); }
    std::optional<ScreenRect> frame() const override { return frame_; }

    StatusItemLength length() const { return length_; }
    // What the item shows: the image, or the title when that was set last.
    const std::optional<StatusItemImage>& image() const { return image_; }
    const std::optional<std::string>& title() const { return title_; }
    const std::string& toolTip() const { return toolTip_; }
    const std::vector<Menu>& poppedUpMenus() const { return poppedUpMenus_; }
    // How often the item came into the bar: visible, with a picture or a
    // title, as a tray shows an item only once it has something to show.
    int timesShown() const { return timesShown_; }
    void setFrame(std::optional<ScreenRect> frame) { frame_ = frame; }
    // Does nothing without a handler.
    void click(StatusItemClick click = {});

private:
    friend class SimStatusBar;
    SimStatusItem(std::shared_ptr<std::vector<SimStatusItem*>> bar, StatusItemLength length);
    void countShowing();

    std::shared_ptr<std::vector<SimStatusItem*>> bar_;
    StatusItemLength length_;
    std::optional<StatusItemImage> image_;
    std::optional<std::string> title_;
    std::string toolTip_;
    bool visible_ = true;
    bool shows_ = false;
    int timesShown_ = 0;
    std::function<void(const StatusItemClick&)> handler_;
    std::vector<Menu> poppedUpMenus_;
    std::optional<ScreenRect> frame_;
};

// The status area of a test: lists the items that exist, in the order they
// were added.
class SimStatusBar final : public StatusBar {
public:
    std::unique_ptr<StatusItem> addItem(StatusItemLength length) override;
    bool isAvailable() const override { return available_; }
    Subscription observeAvailability(std::function<void(bool available)> handler) override;

    // Tells the observers when it changes.
    void setAvailable(bool available);
    const std::vector<SimStatusItem*>& items() const { return *items_; }

private:
    std::shared_ptr<std::vector<SimStatusItem*>> items_ = std::make_shared<std::vector<SimStatusItem*>>();
    bool available_ = true;
    std::shared_ptr<std::vector<std::shared_ptr<std::function<void(bool)>>>> observers_ =
        std::make_shared<std::vector<std::shared_ptr<std::function<void(bool)>>>>();
};

} // namespace platform
