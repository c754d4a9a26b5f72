// SPDX-License-Identifier: GPL-3.0-or-later
// scroll-client: the scrolling capture with its real X11 stills, Qt
// overlays and Escape grab, scrolling through the window agent as the
// application does, for the end-to-end tests. Installed at the
// application's place so that the agent admits it. Reads one command a
// line on its standard input and prints what happens, one line each:
//   health               -> "health yes" once the window agent answers, else "health no"
//   capture FILE         starts a scrolling capture; at its end the image is
//                        written to FILE (PNG) and "captured W H" printed,
//                        or "captured none"
//   still N              the capture's N-th still was taken
//   toast TEXT           what the application's toast would say

#include "tests/Tervalin/Capture/EndToEnd/CommandLines.h"

#include "Tervalin/Capture/CapturePixels.h"
#include "Tervalin/Capture/Scrolling/ScrollingCaptureController.h"
#include "Tervalin/Capture/Views/QtSnipOverlays.h"
#include "Tervalin/Capture/Views/QtSnipScreens.h"

#include "Platform/Capture/x11/X11DisplayStills.h"
#include "Platform/HotKeys/x11/X11HotKeys.h"
#include "Platform/UI/QtScheduler.h"
#include "VantrelIPC/AgentXPCClient.h"
#include "VantrelIPC/ServiceNames.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

using namespace tervalin::app;

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    // Also where a failing test shows it.
    std::fprintf(stderr, "scroll-client: %s\n", line.c_str());
}

// Tells each still as it is taken.
class TellingStills final : public platform::DisplayStills {
public:
    explicit TellingStills(platform::DisplayStills& inner) : inner_(inner) {}
    Still capture(const platform::PixelArea& area, bool showsCursor) override
    {
        Still still = inner_.capture(area, showsCursor);
        say("still " + std::to_string(++count));
        return still;
    }
    int count = 0;

private:
    platform::DisplayStills& inner_;
};

void writeImage(const CaptureImage& image, const std::string& file)
{
    const platform::SharedImage pixels = pixelsOf(image);
    if (!pixels) {
        say("captured none");
        return;
    }
    QImage(reinterpret_cast<const uchar*>(pixels->pixels.data()), pixels->width, pixels->height, pixels->width * 4,
           QImage::Format_ARGB32_Premultiplied)
        .save(QString::fromStdString(file), "PNG");
    say("captured " + std::to_string(pixels->width) + " " + std::to_string(pixels->height));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::QtScheduler scheduler;
    const auto connection = platform::X11Connection::open();
    platform::X11DisplayStills x11Stills(connection);
    TellingStills stills(x11Stills);
    QtSnipScreens screens;
    QtSnipOverlays overlays;
    platform::X11HotKeys hotKeys("");
    vantrel::ipc::AgentXPCClient agent(std::string(vantrel::ipc::VantrelMachService::windowAgent),
                                       scheduler.mainQueue());
    std::shared_ptr<ScrollingCaptureController> controller;

    tervalin::testing::CommandLines lines(
        STDIN_FILENO,
        [&](const std::string& command) {
            if (command == "health") {
                agent.health([](auto health) { say(health ? "health yes" : "health no"); });
            } else if (command.rfind("capture ", 0) == 0) {
                const std::string file = command.substr(8);
                stills.count = 0;
                controller = std::make_shared<ScrollingCaptureController>(ScrollingCaptureController::Services{
                    scheduler.mainQueue(), stills, screens, overlays, hotKeys, {}, {},
                    [](const std::string& text) { say("toast " + text); }});
                controller->setScrollInjector(
                    [&agent](double x, double y, std::int32_t deltaY, std::function<void(bool)> posted) {
                        agent.postScrollWheel(deltaY, x, y, [x, y, deltaY, posted = std::move(posted)](bool done) {
                            say("scroll " + std::to_string(deltaY) + " at " + std::to_string(static_cast<int>(x))
                                + "," + std::to_string(static_cast<int>(y)) + (done ? " posted" : " refused"));
                            posted(done);
                        });
                    });
                controller->start([file](CaptureImage image) { writeImage(image, file); });
            }
        },
        [] { QApplication::quit(); });
    say("ready");
    return QApplication::exec();
}
