// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace tervalin::settings {

// The title (28, semibold) of the Alt-Tab and Windows panels with their one
// action button at the far end.
class PanelTitleRow : public QWidget {
    Q_OBJECT

public:
    PanelTitleRow(const QString& title, const QString& buttonLabel, const QString& symbolName,
                  std::function<void()> action, QWidget* parent = nullptr);

    QPushButton& button() const { return *button_; }

private:
    QPushButton* button_;
};

} // namespace tervalin::settings
