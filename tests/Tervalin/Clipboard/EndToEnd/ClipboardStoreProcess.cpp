// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard history on the session's real clipboard, Secret Service and
// files, built as the application builds it, that reports on its output
// what an end-to-end test needs to see: each look at the clipboard
// ("tick <change count>"), each read of the offered types ("types <type> ..."),
// each new list of items ("items <JSON>"), and a stop signal's request
// ("stopping"). It ends as the application does: a stop signal lets the
// history save what is due first.
// --load-gate FILE: the first read of the history's file waits until FILE
// exists, as a slow disk would keep the load from finishing.
// --display-loss: a display that goes away ends it as it ends the
// application, once the history has saved what is due.
// --window-work-at-the-loss: and then a window's work waits on the main
// queue, one that runs the toolkit's events, as a modal dialog or a menu
// does.
// --gate-opens-at-the-loss: the load gate opens as the ending begins, before
// the history's last save: the load finishes in the ending, however long the
// test took to hear of the loss.
#include "Tervalin/App/UnfinishedWork.h"
#include "Tervalin/App/Views/DisplayLossEnding.h"
#include "Tervalin/Clipboard/ClipboardHistoryLastSave.h"
#include "Tervalin/Clipboard/ClipboardHistoryStore.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Ending/ProcessEnding.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Scheduler/MainQueueLane.h"
#include "Platform/Json/JsonWriter.h"
#include "Platform/Secrets/linux/LibsecretStore.h"
#include "Platform/UI/QtImageCoding.h"
#include "Platform/UI/QtPasteboard.h"
#include "Platform/UI/QtScheduler.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include <pthread.h>

namespace {

void report(const std::string& line)
{
    std::cout << line << std::endl;
}

// The real clipboard, with every look at it reported.
class ReportingPasteboard final : public platform::Pasteboard {
public:
    explicit ReportingPasteboard(platform::Pasteboard& real) : real_(real) {}

    std::int64_t changeCount() const override
    {
        const auto count = real_.changeCount();
        report("tick " + std::to_string(count));
        return count;
    }
    std::vector<std::string> types() const override
    {
        auto types = real_.types();
        std::string line = "types";
        for (const auto& type : types)
            line += " " + type;
        report(line);
        return types;
    }
    std::optional<std::string> data(std::string_view type) const override { return real_.data(type); }
    std::optional<std::string> string() const override { return real_.string(); }
    std::vector<std::string> fileURLs() const override { return real_.fileURLs(); }
    void clearContents() override { real_.clearContents(); }
    void setString(std::string_view text) override { real_.setString(text); }
    bool setImage(std::string_view encoded) override { return real_.setImage(encoded); }

private:
    platform::Pasteboard& real_;
};

// The real files, the history's first read held back until the gate file
// exists (on the load's own queue, never the main thread).
class GatedFiles final : public platform::LinuxFileManager {
public:
    explicit GatedFiles(std::filesystem::path gate) : gate_(std::move(gate)) {}

    std::string readFile(const std::filesystem::path& path) const override
    {
        if (!gate_.empty() && path.extension() == ".enc" && !opened_.exchange(true)) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!std::filesystem::exists(gate_) && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return LinuxFileManager::readFile(path);
    }

private:
    std::filesystem::path gate_;
    mutable std::atomic<bool> opened_ = false;
};

std::string summary(const std::vector<tervalin::app::ClipboardItem>& items)
{
    namespace json = platform::json;
    json::Array list;
    for (const auto& item : items) {
        json::Object entry;
        if (const std::string* text = item.text())
            entry.emplace("text", *text);
        else if (const auto* image = item.image())
            entry.emplace("image", std::to_string(image->width) + "x" + std::to_string(image->height));
        entry.emplace("pinned", item.pinned);
        list.emplace_back(std::move(entry));
    }
    return json::write(json::Value(std::move(list)), json::WriteStyle::compact);
}

} // namespace

int main(int argc, char** argv)
{
    // Blocked before any thread is made, so only the ending's watch takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::filesystem::path loadGate;
    bool endsAtALoss = false;
    bool windowWorkAtTheLoss = false;
    bool gateOpensAtTheLoss = false;
    for (int at = 1; at < argc; ++at) {
        const std::string option = argv[at];
        if (option == "--load-gate" && at + 1 < argc)
            loadGate = argv[at + 1];
        endsAtALoss = endsAtALoss || option == "--display-loss";
        windowWorkAtTheLoss = windowWorkAtTheLoss || option == "--window-work-at-the-loss";
        gateOpensAtTheLoss = gateOpensAtTheLoss || option == "--gate-opens-at-the-loss";
    }

    // Lives longer than the toolkit, which reports the display's loss.
    std::optional<tervalin::app::DisplayLossEnding> displayLoss;
    if (endsAtALoss)
        displayLoss.emplace();
    QGuiApplication application(argc, argv);
    platform::QtScheduler scheduler;
    // The history and its keeper put their main-thread work on a lane of
    // their own, as in the application.
    platform::MainQueueLane lane(scheduler);
    platform::QtPasteboard clipboard;
    ReportingPasteboard pasteboard(clipboard);
    const platform::QtImageCoding images;
    const auto files = std::make_shared<GatedFiles>(loadGate);
    const platform::Defaults defaults("com.caldremon.tervalin", files);
    platform::LibsecretStore secrets(lane, {});

    tervalin::app::ClipboardHistoryStore store(
        tervalin::app::ClipboardHistoryStore::Backends{lane, pasteboard, images, *files, defaults, secrets});
    const auto reporting = store.items.subscribe(
        [](const std::vector<tervalin::app::ClipboardItem>& items) { report("items " + summary(items)); });
    tervalin::app::UnfinishedWork unfinishedWork(scheduler.mainQueue());
    unfinishedWork.add([&store](std::function<void()> finished, std::function<void()>) {
        store.saveNow(std::move(finished));
    });
    const platform::ProcessEnding ending(
        stopSignals,
        [mainQueue = scheduler.mainQueue(), &unfinishedWork] {
            mainQueue->async([&unfinishedWork] {
                report("stopping");
                unfinishedWork.finishThenQuit([] { QCoreApplication::exit(0); });
            });
        },
        vantrel::core::VantrelLogger::app());
    if (displayLoss && windowWorkAtTheLoss) {
        displayLoss->add("a window's work", [mainQueue = scheduler.mainQueue()] {
            // It asks for a repaint, which wakes the toolkit's events up,
            // and runs them, as a modal dialog's loop does.
            mainQueue->async([] {
                QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::UpdateRequest));
                QCoreApplication::processEvents();
            });
        });
    }
    if (displayLoss && gateOpensAtTheLoss)
        displayLoss->add("the load gate", [loadGate] { std::ofstream(loadGate).flush(); });
    if (displayLoss) {
        displayLoss->add("the clipboard history", [&store, &lane] {
            tervalin::app::saveClipboardHistoryBeforeTheEnd(store, lane, platform::seconds(2));
        });
    }
    store.refreshMonitoring();
    report("started");
    const int status = QGuiApplication::exec();
    // What the steps use goes now.
    if (displayLoss)
        displayLoss->clear();
    platform::LogRouter::flushStderr(std::chrono::seconds(1));
    return status;
}
