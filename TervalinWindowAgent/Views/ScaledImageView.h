// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tervalin::window_agent {

// A card's picture area: a rounded backdrop with a picture scaled up or
// down to fit it with its proportions kept, centred and clipped to the
// rounded corners. The scaled picture is made once per picture and size,
// not on every paint.
class ScaledImageView : public QWidget {
    Q_OBJECT

public:
    ScaledImageView(QColor backdrop, qreal cornerRadius, QWidget* parent = nullptr);

    void setImage(QImage image);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QColor backdrop_;
    const qreal cornerRadius_;
    QImage image_;
    QPixmap scaled_;
};

} // namespace tervalin::window_agent
