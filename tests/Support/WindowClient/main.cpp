// SPDX-License-Identifier: GPL-3.0-or-later
// window-client: the test client of the window agent's end-to-end tests. A Qt
// program with plain windows of one solid colour, whose WM_CLASS class,
// title, size and size limits the test chooses (not through the options Qt
// takes for itself, such as -title), and a menu bar with a File and a Window
// menu that the accessibility bus shows (with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1). Every menu item it carries out is
// logged as "<menu>><item>", one line each.
//
//   window-client --class Painter --window-title "Canvas" [--color #cc2233]
//                 [--size 640x400] [--min-size WxH] [--max-size WxH]
//                 [--position X,Y] [--windows N] [--log FILE]
//                 [--clipboard TEXT] [--line-edit yes] [--bands N]
//
// With --clipboard it holds TEXT on the clipboard (the CLIPBOARD selection)
// from the start, as a user who copied it. With --line-edit its window holds
// a focused line edit instead of the colour, and every change of its text is
// logged as "text:<text>"; Control+Home and Control+End move to its start
// and end, as in a GTK entry (Qt's own line edit passes them over).
//
// With --bands N its window scrolls instead through N colour bands, each
// bandHeight pixels high, numbered from 0 down, in the colour bandColor(n)
// gives (a picture of the pane shows which band is where, at its left
// edge, where no number is drawn); the wheel scrolls it.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QSize>
#include <QStringList>
#include <QTextStream>
#include <QWidget>

#include <QKeyEvent>
#include <QKeySequence>
#include <QPaintEvent>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A line edit that knows the document's start and end keys.
class LineEdit : public QLineEdit {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::MoveToStartOfDocument))
            home(false);
        else if (event->matches(QKeySequence::MoveToEndOfDocument))
            end(false);
        else
            QLineEdit::keyPressEvent(event);
    }
};

struct Options {
    QString className = "WindowClient";
    QString title = "Window Client";
    QColor color{0xcc, 0x22, 0x33};
    QSize size{640, 400};
    std::optional<QSize> minimumSize;
    std::optional<QSize> maximumSize;
    std::optional<QPoint> position;
    int windows = 1;
    QString log;
    std::optional<QString> clipboard;
    bool lineEdit = false;
    int bands = 0;
};

constexpr int bandHeight = 48;
// Where the numbers start: the columns left of it show the bare colour.
constexpr int bandMargin = 12;

QColor bandColor(int band) { return QColor(40 + 8 * (band % 25), 40 + 8 * (band / 25 % 25), 160); }

// The bands, their numbers repeated across each one so that every band has
// detail from top to bottom.
class Bands final : public QWidget {
public:
    explicit Bands(int count) : count_(count) { setFixedHeight(count * bandHeight); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        QFont font = painter.font();
        font.setPixelSize(bandHeight - 8);
        painter.setFont(font);
        const int first = std::max(event->rect().top() / bandHeight, 0);
        const int last = std::min(event->rect().bottom() / bandHeight, count_ - 1);
        for (int band = first; band <= last; ++band) {
            const QRect area(0, band * bandHeight, width(), bandHeight);
            painter.fillRect(area, bandColor(band));
            painter.setPen(band % 2 == 0 ? Qt::white : Qt::black);
            QString text;
            for (int repeat = 0; repeat < 12; ++repeat)
                text += QString::number(band) + QStringLiteral("  ");
            painter.drawText(area.adjusted(bandMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }

private:
    int count_;
};

std::optional<QSize> parseSize(const QString& text)
{
    const auto parts = text.split('x');
    bool okWidth = false;
    bool okHeight = false;
    if (parts.size() != 2)
        return std::nullopt;
    const QSize size(parts[0].toInt(&okWidth), parts[1].toInt(&okHeight));
    return okWidth && okHeight ? std::optional(size) : std::nullopt;
}

std::optional<Options> parse(const QStringList& arguments)
{
    Options options;
    for (int at = 1; at + 1 < arguments.size(); at += 2) {
        const auto& name = arguments[at];
        const auto& value = arguments[at + 1];
        if (name == "--class") {
            options.className = value;
        } else if (name == "--window-title") {
            options.title = value;
        } else if (name == "--color") {
            options.color = QColor(value);
        } else if (name == "--size" || name == "--min-size" || name == "--max-size") {
            const auto size = parseSize(value);
            if (!size)
                return std::nullopt;
            (name == "--size" ? options.size : name == "--min-size" ? options.minimumSize.emplace()
                                                                    : options.maximumSize.emplace()) = *size;
        } else if (name == "--position") {
            const auto parts = value.split(',');
            if (parts.size() != 2)
                return std::nullopt;
            options.position = QPoint(parts[0].toInt(), parts[1].toInt());
        } else if (name == "--windows") {
            options.windows = value.toInt();
        } else if (name == "--log") {
            options.log = value;
        } else if (name == "--clipboard") {
            options.clipboard = value;
        } else if (name == "--bands") {
            options.bands = value.toInt();
        } else if (name == "--line-edit") {
            options.lineEdit = value == "yes";
        } else {
            return std::nullopt;
        }
    }
    return options;
}

class Client {
public:
    explicit Client(Options options) : options_(std::move(options)) {}

    void openWindow()
    {
        auto window = std::make_unique<QMainWindow>();
        const int number = static_cast<int>(windows_.size()) + 1;
        window->setWindowTitle(number == 1 ? options_.title : options_.title + " " + QString::number(number));
        auto* file = window->menuBar()->addMenu("File");
        addItem(file, "File", "New Window", [this] { openWindow(); });
        addItem(file, "File", "Open…", [] {});
        addItem(file, "File", "Print…", [] {})->setEnabled(false);
        addItem(file, "File", "Close Window", [raw = window.get()] { raw->close(); });
        auto* menu = window->menuBar()->addMenu("Window");
        addItem(menu, "Window", "Minimize", [raw = window.get()] { raw->showMinimized(); });
        addItem(menu, "Window", "Bring All to Front", [] {});

        auto* canvas = new QWidget;
        canvas->setAutoFillBackground(true);
        QPalette palette = canvas->palette();
        palette.setColor(QPalette::Window, options_.color);
        canvas->setPalette(palette);
        window->setCentralWidget(canvas);
        if (options_.lineEdit) {
            auto* edit = new LineEdit;
            QObject::connect(edit, &QLineEdit::textChanged, [this](const QString& text) { record("text:" + text); });
            window->setCentralWidget(edit);
            edit->setFocus();
        }
        if (options_.bands > 0) {
            auto* scroller = new QScrollArea;
            scroller->setWidget(new Bands(options_.bands));
            scroller->setWidgetResizable(true);
            scroller->setFrameShape(QFrame::NoFrame);
            window->setCentralWidget(scroller);
        }
        if (options_.minimumSize)
            window->setMinimumSize(*options_.minimumSize);
        if (options_.maximumSize)
            window->setMaximumSize(*options_.maximumSize);
        window->resize(options_.size);
        if (options_.position)
            window->move(*options_.position + QPoint(24 * (number - 1), 24 * (number - 1)));
        window->show();
        windows_.push_back(std::move(window));
    }

private:
    template <typename Work>
    QAction* addItem(QMenu* menu, const QString& menuTitle, const QString& title, Work work)
    {
        return menu->addAction(title, [this, path = menuTitle + ">" + title, work] {
            record(path);
            work();
        });
    }

    void record(const QString& line) const
    {
        if (options_.log.isEmpty())
            return;
        QFile file(options_.log);
        if (file.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&file) << line << "\n";
    }

    Options options_;
    std::vector<std::unique_ptr<QMainWindow>> windows_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const auto options = parse(QApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "window-client: bad arguments\n");
        return 2;
    }
    // WM_CLASS's class is the application's name.
    QApplication::setApplicationName(options->className);
    // Closing its last window does not end it: a test ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    if (options->clipboard)
        QApplication::clipboard()->setText(*options->clipboard);
    Client client(*options);
    for (int window = 0; window < options->windows; ++window)
        client.openWindow();
    return QApplication::exec();
}
