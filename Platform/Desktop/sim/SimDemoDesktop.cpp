// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimDemoDesktop.h"

namespace platform {

namespace {

SimMenuItem fileMenu(std::vector<SimMenuItem> items) { return {.title = "File", .items = std::move(items)}; }

SimMenuItem windowMenu()
{
    return {.title = "Window", .items = {{.title = "Minimize"}, {.title = "Bring All to Front"}}};
}

// Both functions below build on these four specs, so the looked-up applications and the running
// ones agree on identifiers, names and icons.
const SimApplicationSpec editor{
    .bundleIdentifier = "org.example.TextEditor", .localizedName = "Text Editor", .icon = "accessories-text-editor"};
const SimApplicationSpec browser{
    .bundleIdentifier = "org.example.WebBrowser", .localizedName = "Web Browser", .icon = "web-browser"};
const SimApplicationSpec files{
    .bundleIdentifier = "org.example.Files", .localizedName = "Files", .icon = "system-file-manager"};
const SimApplicationSpec terminal{
    .bundleIdentifier = "org.example.Terminal", .localizedName = "Terminal", .icon = "utilities-terminal"};

} // namespace

void populateDemoApplications(SimApplicationLookup& applications)
{
    // Goes through pointers to avoid copying the specs. Each spec must have an identifier and a
    // name, as both are dereferenced unchecked; a missing icon becomes an empty text.
    for (const SimApplicationSpec* application : {&editor, &browser, &files, &terminal})
        applications.install(*application->bundleIdentifier, *application->localizedName, std::nullopt,
                             application->icon.value_or(""));
    // The pin an earlier version stored for the file manager stands for
    // whichever application opens folders, as on a real desktop.
    applications.setContentTypeHandler("com.apple.finder", "inode/directory", *files.bundleIdentifier);
}

void populateDemoDesktop(SimDesktop& desktop)
{
    // The text beside each spec is the title of the window that openApplication() opens when the
    // application shows none. Installing starts nothing, which is how the terminal stays installed
    // but not running.
    desktop.install({editor, "Untitled"});
    desktop.install({browser, "New Tab"});
    desktop.install({files, "Home"});
    desktop.install({terminal, "Terminal"});

    // The specs name no process, so the desktop picks a number, and everything that follows for
    // the application uses the one returned.
    const pid_t filesPID = desktop.launch(files);
    desktop.openWindow(filesPID, {.title = "Home", .frame = {{240, 160}, {900, 560}}});
    desktop.setMenuBar(filesPID, {fileMenu({{.title = "New Window"}, {.title = "Find…"}}),
                                  {.title = "Go", .items = {{.title = "Home"}, {.title = "Documents"}, {.title = "Downloads"}}},
                                  windowMenu()});

    const pid_t browserPID = desktop.launch(browser);
    desktop.openWindow(browserPID, {.title = "Start Page", .frame = {{120, 60}, {1100, 760}}});
    desktop.setMenuBar(browserPID, {fileMenu({{.title = "New Window"}, {.title = "New Private Window"}}), windowMenu()});

    const pid_t editorPID = desktop.launch(editor);
    desktop.openWindow(editorPID, {.title = "todo.txt", .frame = {{400, 200}, {640, 480}}});
    // Opening a window that is not minimized moves its application's focus to it, so of the
    // editor's two windows notes.txt ends up focused.
    desktop.openWindow(editorPID, {.title = "notes.txt", .frame = {{80, 120}, {720, 540}}});
    desktop.setMenuBar(editorPID, {fileMenu({{.title = "New Window"}, {.title = "Open…"}}), windowMenu()});
    // Opening windows does not make an application frontmost. This does, and it raises the
    // editor's focused window, notes.txt, along with it.
    desktop.activate(editorPID);
}

} // namespace platform
