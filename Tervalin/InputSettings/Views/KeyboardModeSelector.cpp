// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/KeyboardModeSelector.h"

#include "Tervalin/InputSettings/KeyboardPanelTexts.h"
#include "Tervalin/InputSettings/Views/KeyboardViewStyle.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/TextColor.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tervalin::input_settings {

using vantrel::core::KeyboardMode;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

namespace {

// This is the order on screen and the index into segments_. segment() writes out the same
// positions by hand, so a change of order here needs one there.
constexpr KeyboardMode modes[] = {KeyboardMode::smart, KeyboardMode::swap, KeyboardMode::off};

// Written as #AARRGGBB, so a translucent colour keeps its alpha in the style sheet.
QString colorName(const QColor& color) { return color.name(QColor::HexArgb); }

} // namespace

// The title is stored in capitals, so text() returns it that way too. The space between sections
// is part of this label's own margins, which lets the panel's column use no spacing.
KeyboardSectionLabel::KeyboardSectionLabel(const QString& title, bool first, QWidget* parent)
    : QLabel(title.toUpper(), parent), first_(first)
{
    setObjectName(QStringLiteral("KeyboardSectionLabel"));
    QFont bold = vantrel::design::fontFor(FontToken{10.5, FontWeight::semibold});
    bold.setWeight(QFont::Bold);
    setFont(bold);
    QPalette tinted = palette();
    tinted.setColor(QPalette::WindowText,
                    vantrel::design::semanticColor(SemanticStyle::tertiary, vantrel::design::appearanceOf(*this)));
    setPalette(tinted);
    setContentsMargins(2, first ? 0 : 26, 2, 11);
}

// Builds the parts that stay the same in every mode and leaves fonts, colours, check mark and
// explanation to setMode(). The check mark and the explanation start without a parent and are
// adopted through the layouts.
KeyboardModeSelector::KeyboardModeSelector(KeyboardMode mode, std::function<void(KeyboardMode)> set, QWidget* parent)
    : QWidget(parent), mode_(mode), set_(std::move(set)),
      checkMark_(new platform::SymbolView(QStringLiteral("checkmark.circle.fill"), 13,
                                          vantrel::design::toQColor(VantrelDesignToken::Color::success))),
      explanation_(new QLabel)
{
    setObjectName(QStringLiteral("KeyboardModeSelector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    const auto appearance = vantrel::design::appearanceOf(*this);
    // The fill asks for the appearance of the widget it is handed on each call, rather than
    // holding a colour worked out here.
    auto* track = new settings::RoundedFill(10, [](const QWidget& widget) {
        QColor fill = vantrel::design::semanticColor(SemanticStyle::primary, vantrel::design::appearanceOf(widget));
        fill.setAlphaF(0.06f);
        return fill;
    });
    auto* segmentRow = new QHBoxLayout(track);
    // The margin of 3 inside the track's corner radius of 10 leaves 7, the radius setMode() gives
    // the segments, so the curves run parallel. The track is 38 + 2 * 3 = 44 high.
    segmentRow->setContentsMargins(3, 3, 3, 3);
    segmentRow->setSpacing(3);
    for (int index = 0; index < 3; ++index) {
        auto* segment = new QPushButton(platform::toQString(keyboardModeTitle(modes[index])));
        segment->setObjectName(QStringLiteral("keyboardModeSegment"));
        segment->setFlat(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setFixedHeight(38);
        // Segments must be able to grow for the stretch factors to share out the width: 262 to
        // divide gives 100, 100 and 62.
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // "Off" is the narrow one; the two others are laid out first.
        segmentRow->addWidget(segment, modes[index] == KeyboardMode::off ? 62 : 100);
        // A click leaves the highlight where it is until setMode() is called. The index is
        // captured by value because the loop variable is gone by then. An empty callback makes the
        // click do nothing.
        connect(segment, &QPushButton::clicked, this, [this, index] {
            if (set_)
                set_(modes[index]);
        });
        segments_[index] = segment;
    }
    column->addWidget(track);

    auto* explanationRow = new QHBoxLayout;
    explanationRow->setContentsMargins(2, 0, 2, 0);
    explanationRow->setSpacing(7);
    explanationRow->addWidget(checkMark_, 0, Qt::AlignTop);
    explanation_->setObjectName(QStringLiteral("keyboardModeExplanation"));
    explanation_->setWordWrap(true);
    explanation_->setTextFormat(Qt::RichText);
    explanation_->setFont(vantrel::design::fontFor(FontToken{12.5, FontWeight::regular}));
    vantrel::design::setTextColor(*explanation_, vantrel::design::semanticColor(SemanticStyle::secondary, appearance));
    explanationRow->addWidget(explanation_, 1);
    column->addLayout(explanationRow);
    // This has to come last. segments_ holds no valid pointers before the loop, and showing the
    // check mark before the layout gave it a parent would open it as a window of its own.
    setMode(mode);
}

// Restyles all three segments without asking which was selected before, so a repeated call with
// the same mode gives the same picture.
void KeyboardModeSelector::setMode(KeyboardMode mode)
{
    mode_ = mode;
    const auto appearance = vantrel::design::appearanceOf(*this);
    for (int index = 0; index < 3; ++index) {
        const bool selected = modes[index] == mode;
        QPushButton* segment = segments_[index];
        segment->setFont(vantrel::design::fontFor(FontToken{13, selected ? FontWeight::semibold : FontWeight::medium}));
        segment->setChecked(selected);
        segment->setStyleSheet(
            QStringLiteral("QPushButton { border: none; border-radius: 7px; color: %1; background: %2; }")
                .arg(colorName(vantrel::design::semanticColor(
                         selected ? SemanticStyle::primary : SemanticStyle::secondary, appearance)),
                     selected ? colorName(palette().color(QPalette::Base)) : QStringLiteral("transparent")));
    }
    checkMark_->setVisible(mode == KeyboardMode::smart);
    // The first "Recommended." in semibold and the primary colour.
    QString text = platform::toQString(keyboardModeExplanation(mode)).toHtmlEscaped();
    // The text was escaped first, so only the span added here acts as markup. The run is looked
    // for in the escaped text and therefore must not contain a character that escaping changes. An
    // explanation without it is shown as it is.
    const QString run = platform::toQString(recommendedRun);
    if (const qsizetype at = text.indexOf(run); at >= 0) {
        text.replace(at, run.size(),
                     QStringLiteral("<span style=\"font-weight:600; color:%1\">%2</span>")
                         .arg(vantrel::design::semanticColor(SemanticStyle::primary, appearance).name(), run));
    }
    explanation_->setText(text);
}

// The inverse of the modes array: smart is 0, swap is 1, and any other value falls to 2, the place
// of off.
QPushButton& KeyboardModeSelector::segment(KeyboardMode mode) const
{
    return *segments_[static_cast<int>(mode == KeyboardMode::smart ? 0 : mode == KeyboardMode::swap ? 1 : 2)];
}

// Asks for the mark's own hidden state, since isVisible() would also be false whenever the panel
// around it is not on screen.
bool KeyboardModeSelector::showsCheckMark() const { return !checkMark_->isHidden(); }

} // namespace tervalin::input_settings
