#pragma once

#include "Platform/UI/StatusBar.h"

#include <QObject>

class QSystemTrayIcon;

namespace platform {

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

class QtStatusBar final : public StatusBar {
public:
    std::unique_ptr<StatusItem> addItem(StatusItemLength length) override;
    bool isAvailable() const override;
};

} // namespace platform
