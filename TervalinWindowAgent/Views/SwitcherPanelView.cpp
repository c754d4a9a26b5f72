#include "TervalinWindowAgent/Views/SwitcherPanelView.h"

#include "TervalinWindowAgent/Switcher/SwitcherPanel.h"
#include "TervalinWindowAgent/Views/SwitcherCardView.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/UI/ApplicationIcon.h"
#include "Platform/UI/CapturedImageConversion.h"
#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tervalin::window_agent {

using platform::SystemColor;
using platform::systemColor;

namespace {

constexpr qreal glassRadius = 22;

// The panel's dark glass, drawn in one piece with its rounded corners.
class HeadsUpBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), glassRadius, glassRadius);
        painter.fillPath(shape, QColor(28, 28, 30, 224));
        painter.setPen(QPen(QColor(255, 255, 255, 30), 1));
        painter.drawPath(shape);
    }
};

QLabel* makeFallbackNotice(QWidget* parent)
{
    auto* notice = new QLabel(QString::fromUtf8(SwitcherPanel::fallbackNotice.data(),
                                                static_cast<qsizetype>(SwitcherPanel::fallbackNotice.size())),
                              parent);
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    notice->setFont(font);
    notice->setAlignment(Qt::AlignCenter);
    notice->setFixedHeight(30);
    notice->setMinimumWidth(360);
    const QColor text = systemColor(SystemColor::secondaryLabel, 1, parent->palette());
    const QColor back = systemColor(SystemColor::controlBackground, 0.72, parent->palette());
    notice->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 0 12px; }")
                              .arg(text.name(QColor::HexArgb), back.name(QColor::HexArgb)));
    return notice;
}

} // namespace

SwitcherPanelView::SwitcherPanelView(std::shared_ptr<WindowAgentController> controller)
    : controller_(std::move(controller)), panel_(std::make_unique<platform::FloatingPanel>())
{
    panel_->setPalette(platform::headsUpPalette(QApplication::palette()));
    panel_->setWindowTitle(QStringLiteral("Window Switcher"));
    auto* frame = new QVBoxLayout(panel_.get());
    frame->setContentsMargins(0, 0, 0, 0);
    // The panel keeps the size the model gives it, also when the cards need
    // more than the largest panel allows.
    frame->setSizeConstraint(QLayout::SetNoConstraint);
    auto* glass = new HeadsUpBackground(panel_.get());
    frame->addWidget(glass);
    outer_ = new QVBoxLayout(glass);
    outer_->setContentsMargins(22, 26, 22, 18);
    outer_->setSpacing(14);
    outer_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    follower_ = std::make_unique<PresentationFollower<SwitcherPresentation>>(
        controller_->switcherPanel().presentation(),
        PresentationFollower<SwitcherPresentation>::Steps{
            [this](const SwitcherPresentation& next) { rebuild(next); },
            [this](const SwitcherPresentation& before, const SwitcherPresentation& next) { refresh(before, next); },
            [this] { panel_->orderOut(); }});
}

SwitcherPanelView::~SwitcherPanelView() = default;

void SwitcherPanelView::rebuild(const SwitcherPresentation& presentation)
{
    // The old cards may be the ones whose press brought this change: they
    // go once the press is over.
    for (QWidget* old : {static_cast<QWidget*>(notice_), rows_}) {
        if (old) {
            outer_->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
    }
    notice_ = nullptr;
    cards_.assign(presentation.cards.size(), nullptr);

    QWidget* glass = outer_->parentWidget();
    if (presentation.showsAppFallbackNotice) {
        notice_ = makeFallbackNotice(glass);
        outer_->addWidget(notice_, 0, Qt::AlignHCenter);
    }
    rows_ = new QWidget(glass);
    auto* rowStack = new QVBoxLayout(rows_);
    rowStack->setContentsMargins(0, 0, 0, 0);
    const int spacing = static_cast<int>(std::round(presentation.layout.spacing));
    rowStack->setSpacing(spacing);

    const std::weak_ptr<WindowAgentController> weak = controller_;
    for (const auto& row : presentation.rows) {
        auto* rowWidget = new QWidget(rows_);
        auto* rowLayout = new QHBoxLayout(rowWidget);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(spacing);
        for (const auto index : row) {
            const auto& card = presentation.cards[index];
            auto* view = new SwitcherCardView(index, QString::fromStdString(card.title),
                                              icons_.icon(card.icon), card.previewWidth,
                                              presentation.layout.previewHeight, card.selected, rowWidget);
            view->setThumbnail(platform::toQImage(card.thumbnail));
            view->onClick = whileAlive(weak, &WindowAgentController::switcherPanel,
                                       [](SwitcherPanel& panel, std::size_t clicked) { panel.commitByMouse(clicked); });
            view->onClose = whileAlive(weak, &WindowAgentController::switcherPanel,
                                       [record = card.record](SwitcherPanel& panel) { panel.closeWindow(record); });
            rowLayout->addWidget(view);
            cards_[index] = view;
        }
        rowStack->addWidget(rowWidget, 0, Qt::AlignHCenter);
    }
    outer_->addWidget(rows_, 0, Qt::AlignHCenter);
    // Widgets added to a panel on screen show only when told to.
    if (notice_)
        notice_->show();
    rows_->show();
    place(presentation);
    panel_->orderFront();
}

// The same cards: only the selection and the pictures change.
void SwitcherPanelView::refresh(const SwitcherPresentation& before, const SwitcherPresentation& presentation)
{
    for (std::size_t index = 0; index < presentation.cards.size() && index < cards_.size(); ++index) {
        const auto& card = presentation.cards[index];
        const auto& shown = before.cards[index];
        if (card.selected != shown.selected)
            cards_[index]->setSelected(card.selected);
        if (card.thumbnail != shown.thumbnail)
            cards_[index]->setThumbnail(platform::toQImage(card.thumbnail));
    }
}

void SwitcherPanelView::place(const SwitcherPresentation& presentation)
{
    const auto& size = presentation.layout.panelSize;
    if (const auto& frame = presentation.frame)
        platform::placeWindow(*panel_, QRect(static_cast<int>(std::round(frame->minX())),
                                             static_cast<int>(std::round(frame->minY())),
                                             static_cast<int>(std::round(frame->width())),
                                             static_cast<int>(std::round(frame->height()))));
    else
        panel_->resize(QSize(static_cast<int>(std::round(size.width)), static_cast<int>(std::round(size.height))));
}

} // namespace tervalin::window_agent
