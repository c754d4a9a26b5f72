// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/PlainText.h"

#include <QLabel>
#include <QMessageBox>

namespace platform {

void showPlainText(QLabel& label) { label.setTextFormat(Qt::PlainText); }

void showPlainText(QMessageBox& box)
{
    // The box's own format reaches its message alone; the labels of the
    // informative text and of the details guess at markup unless told.
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>())
        showPlainText(*label);
}

QString plainToolTip(const QString& text)
{
    // A tooltip has no format of its own: markup of ours that holds the
    // text, escaped, always reads as markup and shows the text as it is,
    // its line breaks kept.
    return QStringLiteral("<p style='white-space:pre'>") + escapedForMarkup(text) + QStringLiteral("</p>");
}

QString escapedForMarkup(const QString& text) { return text.toHtmlEscaped(); }

} // namespace platform
