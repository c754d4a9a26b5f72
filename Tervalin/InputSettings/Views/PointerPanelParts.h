// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace tervalin::input_settings {

// The small pieces the pointer panel's sections share.

// The title (12.5, semibold) over an optional caption (11, secondary).
QWidget* rowLabel(const QString& title, const QString& caption, QWidget* parent);
// A section's heading (11, semibold, secondary).
QLabel* sectionHeading(const QString& title, QWidget* parent);
// A card on the regular material with 8-point corners.
QWidget* materialCard(QWidget* parent);
QFrame* divider(QWidget* parent);

} // namespace tervalin::input_settings
