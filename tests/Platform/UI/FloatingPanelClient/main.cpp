// SPDX-License-Identifier: GPL-3.0-or-later
// floating-panel-client: one floating panel on the X display, for the
// end-to-end test of its window-manager hints. The panel, titled "Floating
// Panel", covers 300 x 200 at 100, 100; a press inside prints "pressed" on
// standard output. Runs until it is ended.

#include "Platform/UI/FloatingPanel.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>

namespace {

class PressTarget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 40, 44)); }
    void mousePressEvent(QMouseEvent*) override
    {
        std::printf("pressed\n");
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::FloatingPanel panel;
    panel.setWindowTitle(QStringLiteral("Floating Panel"));
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PressTarget);
    panel.setGeometry(100, 100, 300, 200);
    panel.orderFront();
    return QApplication::exec();
}
