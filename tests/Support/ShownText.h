// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTextDocument>

namespace tervalin::testing {

// What the user reads of a text that Qt shows in `format`: markup read as
// markup (a tooltip's text is read so whenever it looks like some), any
// other text as it is.
inline QString shownText(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    const bool markup = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

} // namespace tervalin::testing
