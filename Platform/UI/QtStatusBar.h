// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/StatusBar.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QSystemTrayIcon;

namespace platform {

class X11TrayHostWatch;

// A status item as an icon in the desktop's system tray (Qt's tray icon,
// the XEmbed tray or the StatusNotifier host). The tray shows square icons
// only, so a text title is drawn into the icon; the tray decides where the
// icon goes, whatever length the item asks for. A left click, a right click
// and a middle click reach the click handler; the tray's double click does
// not count twice.
class QtStatusItem final : public QObject, public StatusItem {
    Q_OBJECT

public:
    explicit QtStatusItem(QObject* parent = nullptr);
    ~QtStatusItem() override;

    void setImage(const StatusItemImage& image) override;
    void setTitle(const std::string& title) override;
    void setToolTip(const std::string& toolTip) override;
    void setVisible(bool visible) override;
    bool isVisible() const override { return visible_; }
    void setClickHandler(std::function<void(const StatusItemClick&)> handler) override;
    void popUpMenu(const Menu& menu) override;
    std::optional<ScreenRect> frame() const override;

    QSystemTrayIcon& trayIcon() { return *tray_; }

private:
    void update();

    QSystemTrayIcon* tray_;
    bool visible_ = true;
    bool hasIcon_ = false;
    std::function<void(const StatusItemClick&)> handler_;
};

// The desktop's tray. Whether there is one is Qt's answer (an XEmbed tray or
// a StatusNotifier host); on an X display it is asked again whenever a tray
// takes or leaves the display's tray selection.
class QtStatusBar final : public StatusBar {
public:
    QtStatusBar();
    ~QtStatusBar() override;

    std::unique_ptr<StatusItem> addItem(StatusItemLength length) override;
    bool isAvailable() const override;
    Subscription observeAvailability(std::function<void(bool available)> handler) override;

private:
    using Observers = std::vector<std::shared_ptr<std::function<void(bool)>>>;

    void availabilityMayHaveChanged();

    std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
    std::optional<bool> lastKnown_;
    // Receives the watch's news on the main thread; made before the watch
    // and gone after it, so no news outlives it.
    std::unique_ptr<QObject> mainThreadContext_;
    std::unique_ptr<X11TrayHostWatch> watch_;
};

} // namespace platform
