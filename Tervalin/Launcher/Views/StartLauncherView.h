// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/StartLauncherPinning.h"
#include "Tervalin/Launcher/StartLauncherSearch.h"

#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace platform {
class SymbolView;
}

namespace tervalin::app {

class LauncherAppGrid;
class LauncherIcons;
class LauncherPowerButton;
class LauncherResultList;
class LauncherSearchHeader;

// What the launcher's view reads and calls; all of it outlives the view.
struct StartLauncherViewSources {
    VantrelSettingsModel& model;
    LauncherModel& launcher;
    platform::NotificationCenter& notificationCenter;
    LauncherIcons& icons;
    // Closes the launcher with its fade.
    std::function<void()> dismiss;
    // Runs an action at most once per showing (the window's gate).
    std::function<void(std::function<void()>)> performAction;
    std::function<void(SettingsSection)> showSettings;
    // The footer's name.
    std::string userName;
};

// The whole content of the launcher panel: the search field; the start
// page (Pinned, Recommended, All apps) or, while the text holds more than
// white space, the search results; and the footer with the user's name and
// the power buttons. It owns no data: it reads the models afresh and hands
// every action to the window's gate. Made once and kept between showings;
// each showing's notice empties and focuses the field. Main thread only.
class StartLauncherView final : public QWidget {
    Q_OBJECT

public:
    explicit StartLauncherView(StartLauncherViewSources sources, QWidget* parent = nullptr);
    ~StartLauncherView() override;

    StartLauncherSearch& search() { return search_; }
    StartLauncherPinnedDrag& pinnedDrag() { return drag_; }
    // Brings the view up to date with the models at once (it also does so
    // by itself, after each change).
    void refresh();

    QLineEdit* searchField() const { return field_; }
    LauncherAppGrid* pinnedGrid() const { return pinnedGrid_; }
    LauncherAppGrid* appsGrid() const { return appsGrid_; }
    LauncherResultList* resultList() const { return results_; }
    LauncherSearchHeader* searchHeader() const { return header_; }
    const std::vector<LauncherPowerButton*>& powerButtons() const { return powerButtons_; }
    // The pin menu of an application, as a right-click opens it.
    void showPinMenu(const LauncherAppRecord& app, QPoint globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeStartPage();
    QWidget* makeResultsPage();
    QWidget* makeFooter();
    void refreshStartPage();
    void refreshResults();
    void revealSelection();

    StartLauncherViewSources s_;
    StartLauncherSearch search_;
    StartLauncherPinnedDrag drag_;
    LauncherSearchHeader* header_ = nullptr;
    QLineEdit* field_ = nullptr;
    platform::SymbolView* magnifier_ = nullptr;
    QToolButton* clear_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QScrollArea* startScroll_ = nullptr;
    QWidget* emptyPins_ = nullptr;
    LauncherAppGrid* pinnedGrid_ = nullptr;
    QWidget* recommendedSection_ = nullptr;
    QGridLayout* recommendedGrid_ = nullptr;
    std::vector<std::string> recommendedIDs_;
    QLabel* indexing_ = nullptr;
    LauncherAppGrid* appsGrid_ = nullptr;
    LauncherResultList* results_ = nullptr;
    QLabel* noMatches_ = nullptr;
    std::vector<LauncherPowerButton*> powerButtons_;
    platform::Subscription shownObserver_;
    std::vector<platform::Subscription> modelObservers_;
};

} // namespace tervalin::app
