// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TrayOSDControlling.h"

#include "VantrelCore/Config/TrayConfig.h"

#include <QWidget>

namespace tervalin::app {

// The on-screen display's card, 318 by 92: the volume's speaker or the
// brightness sun in an accent square, the word "Volume" or "Brightness",
// and ten segments of which the first seven are lit. It acknowledges the
// key only: the level it shows is always the same.
class TrayOSDView : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 318;
    static constexpr int cardHeight = 92;
    static constexpr int segmentCount = 10;
    static constexpr int litSegments = 7;

    explicit TrayOSDView(QWidget* parent = nullptr);

    void setCard(TrayOSDKind kind, vantrel::core::TrayOSDStyle style);
    TrayOSDKind kind() const { return kind_; }
    vantrel::core::TrayOSDStyle style() const { return style_; }
    QString title() const;
    QString symbolName() const;
    // 10 for the Windows style, 8 for the compact one.
    int segmentHeight() const;

    QSize sizeHint() const override { return {cardWidth, cardHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TrayOSDKind kind_ = TrayOSDKind::volume;
    vantrel::core::TrayOSDStyle style_ = vantrel::core::TrayOSDStyle::windows;
};

} // namespace tervalin::app
