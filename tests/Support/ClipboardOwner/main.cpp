// SPDX-License-Identifier: GPL-3.0-or-later
// A program that owns the clipboard as a password manager does: it offers a
// text together with "x-kde-passwordManagerHint" (the hint's data given on
// the command line), says "owned" once it holds the clipboard, and keeps
// serving it until it loses the clipboard or is ended.
//
//     TervalinClipboardOwner <text> <hint>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <iostream>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: TervalinClipboardOwner <text> <hint>\n";
        return 2;
    }
    auto* offer = new QMimeData;
    offer->setText(QString::fromUtf8(argv[1]));
    offer->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArray(argv[2]));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(offer, QClipboard::Clipboard);
    std::cout << "owned" << std::endl;
    QObject::connect(clipboard, &QClipboard::dataChanged, &application, [clipboard] {
        if (!clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    return QGuiApplication::exec();
}
