// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

namespace tervalin::window_agent {

class ElidedLabel;
class ScaledImageView;
class TaskbarPreviewCloseButton;

// One window's card in the taskbar's hover preview: its title, its picture
// (or, without one, its application's icon) with the icon as a badge, a
// border that marks the hovered window, and a close button that fades in
// while the pointer is over the card. A press anywhere but on the close
// button runs `handler`; a press on the close button runs only
// `closeHandler`. Both act on the press, which is the first click into a
// panel that never takes the focus. The card keeps its width; its owner
// sets its height. Main thread only.
class TaskbarPreviewCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int thumbnailHeight = 118;

    TaskbarPreviewCard(const QString& title, const QIcon& icon, const QImage& image, bool selected,
                       int preferredWidth, std::function<void()> handler,
                       std::function<void(TaskbarPreviewCard*)> closeHandler, QWidget* parent = nullptr);

    int preferredWidth() const { return preferredWidth_; }
    // Kept by the owner; the card takes it as its fixed width.
    void setPreferredWidth(int width);

    TaskbarPreviewCloseButton* closeButton() const { return closeButton_; }
    ScaledImageView* previewImageView() const { return previewImageView_; }
    ElidedLabel* titleLabel() const { return titleLabel_; }
    // The badge's picture: the icon, or nothing without one.
    const QImage& badgeImage() const;
    QColor borderColor() const { return borderColor_; }
    bool isPressed() const { return pressed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const std::function<void()> handler_;
    const std::function<void(TaskbarPreviewCard*)> closeHandler_;
    int preferredWidth_;
    const bool selected_;
    const QColor defaultBorderColor_;
    QColor borderColor_;
    bool pressed_ = false;
    ElidedLabel* titleLabel_;
    ScaledImageView* previewImageView_;
    ScaledImageView* badge_;
    TaskbarPreviewCloseButton* closeButton_;
};

} // namespace tervalin::window_agent
