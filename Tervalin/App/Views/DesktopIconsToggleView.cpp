#include "Tervalin/App/Views/DesktopIconsToggleView.h"

#include "Platform/UI/StatusItemIcon.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>

namespace tervalin::app {

namespace {

constexpr int edgeInset = 18;

// Opaque while the pointer is over it, half transparent otherwise.
class HoverPanel final : public QWidget {
public:
    HoverPanel() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle(QStringLiteral("Desktop icons"));
        setWindowOpacity(0.5);
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        setWindowOpacity(1.0);
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        setWindowOpacity(0.5);
        QWidget::leaveEvent(event);
    }
};

} // namespace

DesktopIconsToggleView::~DesktopIconsToggleView() { delete panel_; }

void DesktopIconsToggleView::show(DesktopIconsToggleModel& model)
{
    if (panel_)
        return;
    model_ = &model;
    auto* panel = new HoverPanel;
    panel_ = panel;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(6, 6, 6, 6);
    button_ = new QPushButton(panel);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setMinimumWidth(166);
    QObject::connect(button_, &QPushButton::clicked, panel, [this] {
        if (model_->onTap)
            model_->onTap();
    });
    layout->addWidget(button_);
    showState(model.hidden.get());
    hiddenObserver_ = model.hidden.subscribe([this](bool hidden) { showState(hidden); });
    panel->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        panel->move(free.right() + 1 - edgeInset - panel->width(), free.bottom() + 1 - edgeInset - panel->height());
    }
    panel->show();
}

void DesktopIconsToggleView::showState(bool hidden)
{
    if (!button_)
        return;
    const QString text = hidden ? QStringLiteral("Show desktop icons") : QStringLiteral("Hide desktop icons");
    button_->setText(text);
    button_->setToolTip(text);
    button_->setIcon(QIcon(platform::statusSymbolPixmap(hidden ? "eye" : "eye.slash", 16,
                                                        button_->palette().color(QPalette::ButtonText))));
}

void DesktopIconsToggleView::orderOutAndDrop()
{
    hiddenObserver_.cancel();
    delete panel_;
    panel_ = nullptr;
    button_ = nullptr;
}

} // namespace tervalin::app
