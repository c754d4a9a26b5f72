// SPDX-License-Identifier: GPL-3.0-or-later
// editor-harness: opens screenshot editors the way the capture code will, for
// the editor's end-to-end tests. Each editor shows a picture of one colour,
// or with --text, black lines of text (DejaVu Sans, 24 px) on white.
// It reads commands, one per line, from a named pipe and writes what happens
// to a log, one line each:
//
//   editor-harness --editors N [--image WxH] [--text "LINE|LINE..."] --commands FIFO --log FILE
//
// commands: "bring" (the registry's bringAllToFront), "report" (one
// "editor <i> zoom=<z> key=<0|1> minimized=<0|1>" line per open editor, then
// "report-end"), "buttons" (one "button <i> <x> <y> <w> <h> <name>" line per
// shown button of each editor's window, the part of it on the screen that
// the widgets it lies in leave uncut and its accessible name, or its text
// when it has none, then "buttons-end"),
// "canvas" (one "canvas <i> <x> <y> <w> <h>" line per editor: the image's
// place on the screen, then "canvas-end"), "sheet" (one "sheet <i> <text>"
// line per editor showing the recognised-text sheet, its line feeds written
// as "\n", then "sheet-end").
// log: "opened <i> <X window id>", "key <i>" (or "key -1" when no editor
// has the focus), "zoom <i> <zoom>", "closed <i>", "edited <i>",
// "message <i> <text>" (or "message <i> -" when it went) followed by
// "message-at <i> <ms>", when it came or went by the editors' clock, and
// "picture <i> <minX> <minY> <maxX> <maxY> <W>x<H> selected=<0|1>" for each
// picture placed on the image (normalised place, kept pixel size), and
// "tool <i> <tool>" when the tool changes, "annotation <i> <tool> <startX> <startY> <endX> <endY> points=<n>" for
// each other annotation added (its tool's menu title, normalised ends, the
// number of points of a pencil stroke).
// The editors paste from the real clipboard.
// "image <i> <W>x<H>" is logged when an editor's image
// changes its size, "crop-tool <i> <0|1>" when the crop tool is picked or
// left, "crop <i> <0|1>" when a crop becomes pending or not,
// and "copied <i> <W>x<H>" when the header's copy puts a PNG of that size on
// the clipboard.

#include "Tervalin/Editor/EditorToolbar.h"
#include "Tervalin/Editor/EditorWindowSession.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/ScreenshotEditorController.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"
#include "Tervalin/Editor/Views/EditorCanvasView.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Editor/Views/EditorSheets.h"
#include "Tervalin/Editor/Views/EditorToolRow.h"
#include "Tervalin/Editor/Views/QtEditorWindows.h"
#include "Tervalin/Editor/Views/ToolbarIconButton.h"
#include "Tervalin/Editor/Views/ScreenshotEditorView.h"
#include "tests/Tervalin/Editor/Support/TextImage.h"

#include "Platform/UI/QtImageCoding.h"
#include "Platform/UI/QtPasteboard.h"
#include "Platform/UI/QtScheduler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tervalin::app;

const std::vector<std::uint32_t> colours{0xffcc2233, 0xff2266cc, 0xff22aa44, 0xffddaa11};

class Harness {
public:
    Harness(int editors, QSize imageSize, QStringList textLines, const std::string& log)
        : log_(log, std::ios::app), registry_(std::make_shared<ScreenshotEditorRegistry>()),
          controller_(registry_, maker_, scheduler_.mainQueue(),
                      scheduler_.makeSerialQueue("com.caldremon.tervalin.editor.pixellation"), nullptr,
                      EditorServices{scheduler_.mainQueue(), &pasteboard_, &images_, {}})
    {
        keyObservation_ = registry_->observe([this](const auto&) {
            // Heard before a change of the list takes effect; the focus is
            // read once it has.
            QMetaObject::invokeMethod(qApp, [this] { logKey(); }, Qt::QueuedConnection);
        });
        for (int index = 0; index < editors; ++index)
            open(index, textLines.isEmpty() ? solid(imageSize, index) : text(imageSize, textLines));
    }

    void command(const std::string& line)
    {
        if (line == "bring") {
            registry_->bringAllToFront();
        } else if (line == "report") {
            for (std::size_t index = 0; index < opened_.size(); ++index) {
                const auto window = opened_[index].lock();
                if (!window)
                    continue;
                write("editor " + std::to_string(index) + " zoom=" + std::to_string(zoomOf(*window))
                      + " key=" + std::to_string(window->isKey()) + " minimized=" + std::to_string(window->isMinimized()));
            }
            write("report-end");
        } else if (line == "buttons") {
            forEachWidget([this](const std::string& number, QtEditorWindow& window) {
                EditorWindowWidget* widget = window.widget();
                if (!widget)
                    return;
                for (const QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
                    const QString name = button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
                    if (!button->isVisible() || name.isEmpty())
                        continue;
                    // A button scrolled out of the tool strip lies under
                    // its neighbours: only what shows can be clicked.
                    QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
                    for (const QWidget* outer = button->parentWidget(); outer; outer = outer->parentWidget())
                        place &= QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
                    if (place.isEmpty())
                        continue;
                    write("button " + number + " " + describe(place) + " " + name.toStdString());
                }
            });
            write("buttons-end");
        } else if (line == "canvas") {
            forEachWidget([this](const std::string& number, QtEditorWindow& window) {
                ScreenshotEditor* editor = window.editor();
                EditorWindowWidget* widget = window.widget();
                ScreenshotEditorView* view = widget ? widget->editorView() : nullptr;
                EditorCanvasView* canvas = view ? view->canvas() : nullptr;
                if (!editor || !canvas)
                    return;
                const Size size{static_cast<double>(canvas->width()), static_cast<double>(canvas->height())};
                const Rect image = editor->viewport().imageRect(size);
                const QPoint origin = canvas->mapToGlobal(QPoint(0, 0));
                write("canvas " + number + " "
                      + describe(QRect(origin.x() + static_cast<int>(std::lround(image.minX())),
                                       origin.y() + static_cast<int>(std::lround(image.minY())),
                                       static_cast<int>(std::lround(image.width())),
                                       static_cast<int>(std::lround(image.height())))));
            });
            write("canvas-end");
        } else if (line == "sheet") {
            forEachWidget([this](const std::string& number, QtEditorWindow& window) {
                const auto* sheet = window.widget()->findChild<RecognizedTextSheet*>();
                if (!sheet || !sheet->isVisible())
                    return;
                write("sheet " + number + " " + sheet->textView()->toPlainText().replace('\n', "\\n").toStdString());
            });
            write("sheet-end");
        }
    }

private:
    static std::string sizeText(const EditorImage& image)
    {
        const Size pixels = image.pixelSize();
        return std::to_string(static_cast<int>(pixels.width)) + "x" + std::to_string(static_cast<int>(pixels.height));
    }

    void forEachWidget(const std::function<void(const std::string&, QtEditorWindow&)>& visit)
    {
        for (std::size_t index = 0; index < opened_.size(); ++index) {
            const auto window = opened_[index].lock();
            if (window && window->widget() && window->editor())
                visit(std::to_string(index), *window);
        }
    }

    static std::string describe(const QRect& rect)
    {
        return std::to_string(rect.x()) + " " + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + " "
               + std::to_string(rect.height());
    }

    static std::string toolTitle(EditorTool tool)
    {
        for (const ToolCatalogEntry& entry : toolCatalog) {
            if (entry.tool == tool)
                return std::string(entry.title);
        }
        return "other";
    }

    static EditorImage solid(QSize size, int index)
    {
        return EditorImage::fromPixels(
            {size.width(), size.height(),
             std::vector<std::uint32_t>(static_cast<std::size_t>(size.width()) * size.height(),
                                        colours[static_cast<std::size_t>(index) % colours.size()])});
    }

    static EditorImage text(QSize size, const QStringList& lines)
    {
        return testing::textImage(size.width(), size.height(), std::vector<QString>(lines.begin(), lines.end()));
    }

    void open(int index, EditorImage picture)
    {
        const std::string number = std::to_string(index);
        controller_.open(std::make_shared<EditorWindowSession>(), std::move(picture),
                         "Pelvarin",
                         {[this, number](const EditorImage& image) {
                              QApplication::clipboard()->setImage(toQImage(image));
                              write("copied " + number + " " + sizeText(image));
                          },
                          {}, {}, [this, number] { write("closed " + number); },
                          [this, number](const EditorImage&) { write("edited " + number); }, {}});
        auto window = std::static_pointer_cast<QtEditorWindow>(registry_->windows().back());
        opened_.push_back(window);
        ScreenshotEditor* editor = window->editor();
        QWidget* widget = window->widget();
        if (!editor || !widget)
            return;
        zoomObservations_.push_back(editor->viewport().zoom.subscribe(
            [this, number](double zoom) { write("zoom " + number + " " + std::to_string(zoom)); }));
        write("opened " + number + " " + std::to_string(widget->winId()));
        documentObservations_.push_back(editor->document().observe([this, number, editor] { logDocument(number, *editor); }));
    }

    // Messages as they come and go, and pictures as they are placed.
    void logDocument(const std::string& number, const ScreenshotEditor& editor)
    {
        const EditorState& state = editor.document().state();
        auto& seen = seen_[number];
        if (const std::string size = sizeText(state.image); size != seen.size) {
            if (!seen.size.empty())
                write("image " + number + " " + size);
            seen.size = size;
        }
        if ((state.tool == EditorTool::crop) != seen.cropTool) {
            seen.cropTool = state.tool == EditorTool::crop;
            write("crop-tool " + number + " " + std::to_string(seen.cropTool));
        }
        if (state.cropRect.has_value() != seen.cropping) {
            seen.cropping = state.cropRect.has_value();
            write("crop " + number + " " + std::to_string(seen.cropping));
        }
        if (state.tool != seen.tool) {
            seen.tool = state.tool;
            write("tool " + number + " " + toolTitle(state.tool));
        }
        if (state.transientMessage != seen.message) {
            seen.message = state.transientMessage;
            write("message " + number + " " + state.transientMessage.value_or("-"));
            write("message-at " + number + " "
                  + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.uptime()).count()));
        }
        for (const ScreenshotAnnotation& annotation : state.annotations) {
            if (annotation.tool != EditorTool::image && seen.annotations.insert(annotation.id).second) {
                write("annotation " + number + " " + toolTitle(annotation.tool) + " " + std::to_string(annotation.start.x)
                      + " " + std::to_string(annotation.start.y) + " " + std::to_string(annotation.end.x) + " "
                      + std::to_string(annotation.end.y) + " points=" + std::to_string(annotation.points.size()));
            }
            if (annotation.tool != EditorTool::image || !annotation.image || !seen.pictures.insert(annotation.id).second)
                continue;
            const Size pixels = annotation.image->pixelSize();
            write("picture " + number + " " + std::to_string(annotation.start.x) + " " + std::to_string(annotation.start.y)
                  + " " + std::to_string(annotation.end.x) + " " + std::to_string(annotation.end.y) + " "
                  + std::to_string(static_cast<int>(pixels.width)) + "x" + std::to_string(static_cast<int>(pixels.height))
                  + " selected=" + std::to_string(state.selectedID == annotation.id));
        }
    }

    static double zoomOf(const QtEditorWindow& window)
    {
        const ScreenshotEditor* editor = window.editor();
        return editor ? editor->viewport().zoom.get() : 0;
    }

    void logKey()
    {
        int key = -1;
        for (std::size_t index = 0; index < opened_.size(); ++index) {
            if (const auto window = opened_[index].lock(); window && window->isKey())
                key = static_cast<int>(index);
        }
        if (key != lastKey_) {
            lastKey_ = key;
            write("key " + std::to_string(key));
        }
    }

    void write(const std::string& line)
    {
        log_ << line << std::endl;
    }

    struct Seen {
        std::optional<std::string> message;
        std::set<std::string> pictures;
        std::string size;
        bool cropping = false;
        bool cropTool = false;
        std::set<std::string> annotations;
        EditorTool tool = EditorTool::select;
    };

    std::ofstream log_;
    platform::QtScheduler scheduler_;
    platform::QtPasteboard pasteboard_;
    platform::QtImageCoding images_;
    std::shared_ptr<ScreenshotEditorRegistry> registry_;
    QtEditorWindowMaker maker_;
    ScreenshotEditorController controller_;
    std::vector<std::weak_ptr<QtEditorWindow>> opened_;
    std::vector<platform::Subscription> zoomObservations_;
    std::vector<platform::Subscription> documentObservations_;
    std::map<std::string, Seen> seen_;
    platform::Subscription keyObservation_;
    int lastKey_ = -2;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    int editors = 1;
    QSize imageSize(400, 300);
    QStringList textLines;
    QString commands;
    QString log;
    for (int at = 1; at + 1 < arguments.size(); at += 2) {
        const QString& name = arguments[at];
        const QString& value = arguments[at + 1];
        if (name == "--editors") {
            editors = value.toInt();
        } else if (name == "--image") {
            const auto parts = value.split('x');
            if (parts.size() == 2)
                imageSize = QSize(parts[0].toInt(), parts[1].toInt());
        } else if (name == "--text") {
            textLines = value.split('|');
        } else if (name == "--commands") {
            commands = value;
        } else if (name == "--log") {
            log = value;
        }
    }
    if (commands.isEmpty() || log.isEmpty() || editors < 1) {
        std::fprintf(stderr, "usage: editor-harness --editors N [--image WxH] [--text \"LINE|LINE...\"] --commands FIFO --log FILE\n");
        return 2;
    }
    // Read and write, so that the pipe never reads as ended between writers.
    const int pipe = ::open(commands.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0) {
        std::perror("editor-harness: commands");
        return 1;
    }
    Harness harness(editors, imageSize, textLines, log.toStdString());
    std::string pending;
    QSocketNotifier notifier(pipe, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buffer[256];
        ssize_t count = 0;
        while ((count = ::read(pipe, buffer, sizeof buffer)) > 0)
            pending.append(buffer, static_cast<std::size_t>(count));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            harness.command(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    });
    return QApplication::exec();
}
