// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/Views/TaskManagerQtWindow.h"

#include "Tervalin/TaskManager/Views/AppsTabView.h"
#include "Tervalin/TaskManager/Views/DetailsTabView.h"
#include "Tervalin/TaskManager/Views/PerformanceTabView.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tervalin::app {
namespace {

// Runs the task manager's top-level window: a row of tab buttons over one content view that choose
// replaces. The table of tabs drives both the making of the buttons and their styling, with the
// enumerator as index into buttons_. Showing the window starts the metrics sampler, and closing or
// destroying it stops the sampler. Close, minimise and activation changes are passed on to the
// events object, until the first close, after which nothing more is reported.
struct TabLook {
    TaskManagerTab tab;
    const char* title;
    const char* icon;
};
constexpr TabLook tabs[] = {{TaskManagerTab::apps, "Apps", "view-grid"},
                            {TaskManagerTab::performance, "Performance", "utilities-system-monitor"},
                            {TaskManagerTab::details, "Details", "view-list-details"}};

} // namespace

TaskManagerQtWindow::TaskManagerQtWindow(TaskManagerViewServices services, TaskManagerWindowEvents& events)
    : services_(services), events_(events), metrics_(services.counters, services.scheduler),
      layout_(new QVBoxLayout(this))
{
    setWindowTitle(QStringLiteral("Task Manager"));
    setObjectName(QStringLiteral("taskManagerWindow"));
    setMinimumSize(620, 460);
    resize(defaultWidth, defaultHeight);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 7, 10, 7);
    bar->setSpacing(4);
    for (const auto& look : tabs) {
        auto* button = new QPushButton(QIcon::fromTheme(QString::fromUtf8(look.icon)), QString::fromUtf8(look.title),
                                       this);
        button->setFlat(true);
        button->setIconSize(QSize(11, 11));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName(QString::fromUtf8(look.title));
        const TaskManagerTab tab = look.tab;
        connect(button, &QPushButton::clicked, this, [this, tab] { choose(tab); });
        buttons_[static_cast<std::size_t>(look.tab)] = button;
        bar->addWidget(button);
    }
    bar->addStretch(1);
    layout_->addLayout(bar);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout_->addWidget(divider);
    // tab_ already holds this value, but content_ is still null, so choose goes past its early
    // return and builds the first view.
    choose(TaskManagerTab::apps);
}

// Covers a window destroyed without a close event, which would otherwise be the one to stop the
// sampler.
TaskManagerQtWindow::~TaskManagerQtWindow() { metrics_.stop(); }

void TaskManagerQtWindow::choose(TaskManagerTab tab)
{
    // A tab is made anew each time: its search, selection, order and sampler
    // start afresh.
    if (content_ != nullptr && tab == tab_)
        return;
    tab_ = tab;
    if (content_ != nullptr) {
        // Hiding takes effect at once, and a hidden widget takes no room in the layout, so the old
        // view doesn't share the space with the new one while its deletion waits for the event
        // loop.
        content_->hide();
        content_->deleteLater();
    }
    switch (tab) {
    case TaskManagerTab::apps:
        content_ = new AppsTabView(services_, this);
        break;
    case TaskManagerTab::performance:
        // This view gets the window's own sampler, so its history carries over from one visit to
        // the tab to the next.
        content_ = new PerformanceTabView(metrics_, services_.processes->coreCount(), this);
        break;
    case TaskManagerTab::details:
        content_ = new DetailsTabView(services_, this);
        break;
    }
    layout_->addWidget(content_, 1);
    styleButtons();
}

void TaskManagerQtWindow::styleButtons()
{
    // Runs over all the buttons and not just the new one, since the tab chosen before must lose
    // its highlight.
    for (const auto& look : tabs) {
        QPushButton* button = buttons_[static_cast<std::size_t>(look.tab)];
        const bool chosen = look.tab == tab_;
        QFont font = button->font();
        font.setPointSizeF(12);
        font.setWeight(chosen ? QFont::DemiBold : QFont::Normal);
        button->setFont(font);
        button->setStyleSheet(chosen ? QStringLiteral("QPushButton { padding: 6px 12px; border-radius: 7px; "
                                                      "background: rgba(10, 132, 255, 46); color: palette(highlight); }")
                                     : QStringLiteral("QPushButton { padding: 6px 12px; border: none; "
                                                      "color: palette(placeholder-text); }"));
    }
}

void TaskManagerQtWindow::bringForward()
{
    // Only the first call places the window; later ones leave it where the user moved it. In a
    // free area of 1920 by 1040 at the origin, a window of 820 by 580 gets its top left corner at
    // 550, 230.
    if (!placed_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), QSize(defaultWidth, defaultHeight));
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        placed_ = true;
    }
    // show() alone would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// The qualified name matters: a plain close() would call this method again without end. QWidget's
// version sends the close event handled below.
void TaskManagerQtWindow::close() { QWidget::close(); }

void TaskManagerQtWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Minimising doesn't stop the sampler, so the history goes on growing until the window is
    // closed.
    metrics_.start();
}

void TaskManagerQtWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    metrics_.stop();
    // The view is hidden before the listener hears of the close, and not only when QWidget hides
    // the window after this event.
    if (content_ != nullptr)
        content_->hide();
    if (!closing_) {
        // Set before the call, so that a further close from within the listener doesn't report a
        // second time. It also silences changeEvent while the window goes away.
        closing_ = true;
        events_.windowWillClose();
    }
}

void TaskManagerQtWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (closing_)
        return;
    // Restoring a window changes its state too, but then isMinimized() is false and nothing is
    // reported for it.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        events_.windowDidMiniaturize();
    else if (event->type() == QEvent::ActivationChange)
        isActiveWindow() ? events_.windowDidBecomeKey() : events_.windowDidResignKey();
}

} // namespace tervalin::app
