// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

namespace tervalin::window_agent {

class ElidedLabel;
class ScaledImageView;

// One window offered by Snap Assist: its thumbnail with its application's
// icon over the lower leading corner, and its title below, on a rounded
// card of 168 by 132 points. It acts on the press, the first click into a
// panel that never takes the focus. Main thread only.
class SnapAssistCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 168;
    static constexpr int cardHeight = 132;

    SnapAssistCard(const QString& title, const QIcon& icon, const QImage& preview, std::function<void()> handler,
                   QWidget* parent = nullptr);

    ScaledImageView* previewImageView() const { return previewImageView_; }
    ElidedLabel* titleLabel() const { return titleLabel_; }
    // The icon's picture; nothing without an icon.
    const QImage& iconImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const std::function<void()> handler_;
    ScaledImageView* previewImageView_;
    ScaledImageView* iconView_;
    ElidedLabel* titleLabel_;
};

} // namespace tervalin::window_agent
