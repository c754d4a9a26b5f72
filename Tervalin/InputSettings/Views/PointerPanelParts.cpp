// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/PointerPanelParts.h"

#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelLabels.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QFrame>
#include <QVBoxLayout>

namespace tervalin::input_settings {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

// Builds the labels, card and divider that the pointer panel's sections are made of. The functions
// keep no state, and each passes the given parent on, so Qt's parent owns the result; placing it
// in a layout is left to the caller.
QWidget* rowLabel(const QString& title, const QString& caption, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(new DesignLabel(title, FontToken{12.5, FontWeight::semibold},
                                      DesignColor::semantic(SemanticStyle::primary), holder));
    // An empty caption adds no label at all, so no blank line or spacing is left under the title.
    if (!caption.isEmpty())
        column->addWidget(settings::noteLabel(caption, holder));
    return holder;
}

QLabel* sectionHeading(const QString& title, QWidget* parent)
{
    QLabel* heading = new DesignLabel(title, FontToken{11, FontWeight::semibold},
                                      DesignColor::semantic(SemanticStyle::secondary), parent);
    // All headings share this name, so a search by name has to expect several.
    heading->setObjectName(QStringLiteral("sectionHeading"));
    return heading;
}

QWidget* materialCard(QWidget* parent)
{
    // Comes back without contents; the caller sets a layout on it, as the takeover row does.
    return new settings::RoundedFill(8, settings::RoundedFill::regularMaterial, parent);
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace tervalin::input_settings
