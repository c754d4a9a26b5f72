// SPDX-License-Identifier: GPL-3.0-or-later
// TervalinFileActions: the file work behind the file manager's Tervalin
// items. The file manager's module starts it with one action and its paths
// (see FinderHelperCommand.h); it does the work, shows any failure as an
// alert, and ends. Moves run here, so the file manager never waits on them.

#include "VantrelFinderSyncExtension/FinderFileActions.h"
#include "VantrelFinderSyncExtension/FinderHelperCommand.h"

#include "VantrelCore/Finder/FinderClipboardPathMessage.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include "Platform/Desktop/linux/FileManagerReveal.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/UI/QtAlertPresenter.h"
#include "Platform/UI/QtPasteboard.h"
#include "Platform/UI/QtScheduler.h"

#include <QApplication>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vantrel::finder_extension;

std::optional<std::filesystem::path> folderOf(const FinderHelperCommand& command)
{
    if (command.paths.empty())
        return std::nullopt;
    return command.paths.front();
}

} // namespace

int main(int argc, char** argv)
{
    // Read before Qt takes the options it knows out of argv.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto command = parseFinderHelperCommand(arguments);
    if (!command) {
        vantrel::core::VantrelLogger::finderSync().error(
            "TervalinFileActions: usage: cut <path>... | paste [<folder>] | new-text-file [<folder>] | "
            "new-folder [<folder>] | open-clipboard-path");
        return 2;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tervalin"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::QtScheduler scheduler;
    platform::LinuxFileManager files;
    // Only the file manager itself is asked to show an item: nothing is
    // ever opened with a default application.
    platform::FileManagerReveal reveal(scheduler.makeSerialQueue("com.caldremon.tervalin.finder-sync.reveal"), {},
                                       platform::FileManagerReveal::Opener{});
    platform::QtAlertPresenter alerts;
    FinderFileActions actions(FinderCutSetFile(FinderCutSetFile::defaultLocation(files), files),
                              {files, reveal, alerts, [&scheduler] { return scheduler.now(); }});

    switch (command->action) {
    case FinderAction::cutSelectedItems: actions.cut(command->paths); return 0;
    case FinderAction::pasteMoveHere: actions.paste(folderOf(*command)); return 0;
    case FinderAction::createTextFile: actions.createTextFile(folderOf(*command)); return 0;
    case FinderAction::createFolder: actions.createFolder(folderOf(*command)); return 0;
    case FinderAction::openClipboardPath: break;
    }
    platform::QtPasteboard pasteboard;
    actions.openClipboardPath(vantrel::core::clipboardPathText(pasteboard), scheduler.mainQueue(),
                              [] { QCoreApplication::quit(); });
    return QApplication::exec();
}
