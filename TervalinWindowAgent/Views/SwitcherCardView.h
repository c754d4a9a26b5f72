// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>

class QLabel;

namespace tervalin::window_agent {

class ElidedLabel;
class ScaledImageView;
class TaskbarPreviewCloseButton;

// One window's card in the switcher: its application's icon and its title
// over its picture, outlined in the accent colour while selected. A press
// on the card runs `onClick` with its index, a press on its close button
// (which fades in under the pointer) runs only `onClose` with it; both act
// on the press, the first click into the switcher. The switcher keeps its
// cards from one showing to the next and gives each its window with
// setContent(), so the callbacks stay as they were set once. Main thread
// only.
class SwitcherCardView : public QWidget {
    Q_OBJECT

public:
    explicit SwitcherCardView(QWidget* parent = nullptr);

    // `previewWidth` by `previewHeight` is the picture's area; the card adds
    // its header and margins around it. The picture is cleared.
    void setContent(std::size_t index, const QString& title, const QIcon& icon, double previewWidth,
                    double previewHeight, bool selected);

    std::size_t index() const { return index_; }
    std::function<void(std::size_t)> onClick;
    std::function<void(std::size_t)> onClose;

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    void setThumbnail(QImage image);

    ElidedLabel* titleLabel() const { return titleLabel_; }
    ScaledImageView* previewImageView() const { return previewImageView_; }
    TaskbarPreviewCloseButton* closeButton() const { return closeButton_; }
    QColor borderColor() const { return borderColor_; }
    qreal borderWidth() const { return selected_ ? 3 : 1; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor selectedBorderColor() const;
    QColor normalBorderColor() const;

    std::size_t index_ = 0;
    bool selected_ = false;
    QColor borderColor_;
    QLabel* iconView_;
    ElidedLabel* titleLabel_;
    ScaledImageView* previewImageView_;
    TaskbarPreviewCloseButton* closeButton_;
};

} // namespace tervalin::window_agent
