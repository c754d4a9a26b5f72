// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <string_view>

namespace tervalin::app {

// The body of a clipboard view with nothing to list: a symbol over a short
// text, centred in all the room there is.
QWidget* makeClipboardEmptyState(std::string_view symbol, std::string_view text, QWidget* parent);

// A view's header: a title at the left, and what `trailing` holds at the
// right.
QWidget* makeClipboardHeader(std::string_view title, QWidget* trailing, QWidget* parent);

QWidget* makeClipboardDivider(QWidget* parent);

} // namespace tervalin::app
