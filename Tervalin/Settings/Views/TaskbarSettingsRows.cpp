#include "Tervalin/Settings/Views/TaskbarSettingsRows.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/TaskbarListRowTexts.h"
#include "Tervalin/Settings/TaskbarSettingsRules.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/SymbolIcon.h"
#include "Tervalin/Taskbar/TaskbarModel.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::core::VantrelConfig;
using vantrel::core::VantrelWindowRecord;
using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

namespace {

QString qtext(std::string_view value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

QColor styleColor(const QWidget& widget, SemanticStyle style, double opacity = 1)
{
    return vantrel::design::resolve(DesignColor::semantic(style, opacity), vantrel::design::appearanceOf(widget));
}

void paintMaterial(QWidget& widget)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget.rect()), 8, 8);
    painter.fillPath(shape, styleColor(widget, SemanticStyle::regularMaterial));
}

DesignLabel* label(const QString& value, FontToken font, SemanticStyle style, const char* name)
{
    auto* made = new DesignLabel(value, font, DesignColor::semantic(style));
    made->setTextFormat(Qt::PlainText);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

// The symbol column, 22 wide.
platform::SymbolView* symbolColumn(std::string_view symbol, const QColor& color)
{
    auto* view = new platform::SymbolView(qtext(symbol), 14, color);
    view->setObjectName(QStringLiteral("rowSymbol"));
    view->setFixedWidth(22);
    return view;
}

// The name over the detail line, one line each.
QVBoxLayout* nameLines(const std::string& first, const std::string& second, const char* secondName)
{
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(label(QString::fromStdString(first), FontToken{13, FontWeight::medium}, SemanticStyle::primary,
                           "rowFirstLine"));
    lines->addWidget(label(QString::fromStdString(second), FontToken{11}, SemanticStyle::secondary, secondName));
    return lines;
}

} // namespace

TaskbarRowButton::TaskbarRowButton(bool material, QWidget* parent) : QAbstractButton(parent), material_(material)
{
    setCursor(Qt::PointingHandCursor);
}

void TaskbarRowButton::paintEvent(QPaintEvent*)
{
    if (material_)
        paintMaterial(*this);
}

TaskbarSettingsWindowRow::TaskbarSettingsWindowRow(TaskbarRowContext context, VantrelWindowRecord window, bool nested,
                                                   QWidget* parent)
    : TaskbarRowButton(!nested, parent), context_(context), window_(std::move(window)), nested_(nested)
{
    setObjectName(QStringLiteral("TaskbarSettingsWindowRow"));
    const WindowRowTexts texts = windowRowTexts(window_, nested_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    row->addWidget(symbolColumn(texts.symbol, styleColor(*this, nested_ ? SemanticStyle::secondary
                                                                         : SemanticStyle::primary)));
    if (context_.model.config.get().taskbar.showLabels)
        row->addLayout(nameLines(texts.firstLine, texts.secondLine, "rowSecondLine"), 1);
    row->addStretch(1);
    if (texts.showsMinimized)
        row->addWidget(label(qtext(minimizedText), FontToken{11}, SemanticStyle::secondary, "rowMinimized"));
    setAccessibleName(QString::fromStdString(texts.firstLine));
    connect(this, &QAbstractButton::clicked, this, [this] { context_.taskbar.actions().clickTaskbarWindow(window_); });
}

QMenu* TaskbarSettingsWindowRow::makeContextMenu()
{
    // Not the row's: the list is rebuilt whenever the windows change, which
    // a click elsewhere while the menu is open does.
    auto* menu = new QMenu;
    QAction* close = menu->addAction(symbolIcon(QStringLiteral("xmark.rectangle"), *this), QStringLiteral("Close Window"));
    connect(close, &QAction::triggered, menu, [context = context_, window = window_] {
        context.taskbar.actions().closeTaskbarWindow(window);
    });
    const VantrelConfig& current = context_.model.config.get();
    switch (pinMenuEntry(window_.bundleID, current.taskbar.pinned)) {
    case PinMenuEntry::none:
        break;
    case PinMenuEntry::unpin: {
        menu->addSeparator();
        QAction* unpin = menu->addAction(symbolIcon(QStringLiteral("pin.slash"), *this), QStringLiteral("Unpin App"));
        connect(unpin, &QAction::triggered, menu, [&model = context_.model, bundleID = *window_.bundleID] {
            VantrelConfig changed = model.config.get();
            changed.taskbar.pinned = removingPin(std::move(changed.taskbar.pinned), bundleID);
            model.updateConfig(std::move(changed));
        });
        break;
    }
    case PinMenuEntry::pin: {
        menu->addSeparator();
        QAction* pin = menu->addAction(symbolIcon(QStringLiteral("pin"), *this), QStringLiteral("Pin App"));
        connect(pin, &QAction::triggered, menu, [&taskbar = context_.taskbar, bundleID = *window_.bundleID] {
            taskbar.actions().pinTaskbarApp(bundleID);
        });
        break;
    }
    }
    return menu;
}

void TaskbarSettingsWindowRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

TaskbarSettingsGroupRow::TaskbarSettingsGroupRow(TaskbarRowContext context, app::TaskbarWindowGroup group,
                                                 QWidget* parent)
    : QWidget(parent), context_(context), group_(std::move(group)), header_(new TaskbarRowButton(false, this))
{
    setObjectName(QStringLiteral("TaskbarSettingsGroupRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const GroupRowTexts texts = groupRowTexts(group_);
    header_->setObjectName(QStringLiteral("groupHeader"));
    header_->setAccessibleName(QString::fromStdString(texts.name));
    connect(header_, &QAbstractButton::clicked, this, [this] { clickHeader(); });
    auto* line = new QHBoxLayout(header_);
    line->setContentsMargins(10, 10, 10, 10);
    line->setSpacing(10);
    line->addWidget(symbolColumn(texts.symbol, styleColor(*this, SemanticStyle::primary)));
    if (context_.model.config.get().taskbar.showLabels)
        line->addLayout(nameLines(texts.name, texts.countLine, "groupCountLine"), 1);
    line->addStretch(1);
    // The count on a capsule of the secondary colour.
    auto* capsule = new RoundedFill(9, [](const QWidget& widget) {
        return styleColor(widget, SemanticStyle::systemSecondary, 0.12);
    });
    auto* capsuleLine = new QHBoxLayout(capsule);
    capsuleLine->setContentsMargins(7, 3, 7, 3);
    capsuleLine->addWidget(label(QString::fromStdString(texts.count), FontToken{11, FontWeight::semibold},
                                 SemanticStyle::secondary, "groupCount"));
    line->addWidget(capsule);
    if (texts.showsMinimized)
        line->addWidget(label(qtext(minimizedText), FontToken{11}, SemanticStyle::secondary, "rowMinimized"));
    column->addWidget(header_);

    for (const VantrelWindowRecord& window : group_.windows) {
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setContentsMargins(44, 0, 0, 0);
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(44, 0, 0, 0);
        inset->addWidget(divider);
        column->addLayout(inset);
        column->addWidget(new TaskbarSettingsWindowRow(context_, window, true, this));
    }
}

void TaskbarSettingsGroupRow::clickHeader()
{
    if (const auto primary = group_.primaryWindow())
        context_.taskbar.actions().clickTaskbarWindow(*primary);
}

void TaskbarSettingsGroupRow::paintEvent(QPaintEvent*) { paintMaterial(*this); }

} // namespace tervalin::settings
