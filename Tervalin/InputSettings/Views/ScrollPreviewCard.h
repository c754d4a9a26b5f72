// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/ScrollPreview.h"

#include <QWidget>

class QLabel;
class QScrollArea;

namespace tervalin::input_settings {

// The scroll preview: a header with the badge of the settings in effect and
// a short list of made-up files to scroll with a real wheel or touchpad.
class ScrollPreviewCard : public QWidget {
    Q_OBJECT

public:
    ScrollPreviewCard(const std::array<PreviewFile, 5>& files, QWidget* parent = nullptr);

    void setBadge(const QString& text);
    QString badge() const;
    QScrollArea& list() const { return *list_; }

private:
    QLabel* badge_;
    QScrollArea* list_;
};

} // namespace tervalin::input_settings
