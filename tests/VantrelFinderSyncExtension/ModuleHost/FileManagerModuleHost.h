// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

typedef struct _GObject GObject;

namespace vantrel::finder_extension::testing {

// A file manager in miniature around one built module, as Nautilus or Nemo
// loads it: the module opened with GModule through a type module of its
// own, its menu provider made from the types it lists, and asked for items
// with file objects of the file manager's own interface. What an item would
// start goes to spawned() instead of a process (the module's spawn seam).
class FileManagerModuleHost {
public:
    enum class FileManager { nautilus, nemo };

    // Loads `module` (a path); throws std::runtime_error when it cannot.
    FileManagerModuleHost(FileManager fileManager, const std::filesystem::path& module);
    ~FileManagerModuleHost();
    FileManagerModuleHost(const FileManagerModuleHost&) = delete;
    FileManagerModuleHost& operator=(const FileManagerModuleHost&) = delete;

    // The menu of selected items, and that of a folder's background: each
    // item's label, "-" for a separator. The items stay until the next ask.
    std::vector<std::string> selectionMenu(const std::vector<std::filesystem::path>& selection);
    std::vector<std::string> backgroundMenu(const std::filesystem::path& folder);
    // Activates the item with the label in the last menu asked for; false
    // when there is none.
    bool activate(const std::string& label);

    // Argument vectors that the loaded modules would have started, oldest
    // first; cleared by clearSpawned().
    static std::vector<std::vector<std::string>> spawned();
    // Also starts answering every start with success again.
    static void clearSpawned();
    // Every start from now on fails with the errno value, as the system's
    // would (E2BIG for an argument list too long).
    static void refuseSpawns(int error);

private:
    struct Loaded;
    std::vector<std::string> labelsOf(void* items);

    FileManager fileManager_;
    std::unique_ptr<Loaded> loaded_;
};

// The built modules and helper (from the build's program folder).
std::filesystem::path builtNautilusModule();
std::filesystem::path builtNemoModule();
std::filesystem::path builtFileActionsHelper();

} // namespace vantrel::finder_extension::testing
