#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tervalin::app {

// The toolkit's modal panel in which the user picks one application: a
// desktop entry, starting among the system's applications folder, with
// this title and confirm button. Its location, or nothing when the user
// cancelled. Main thread only.
std::optional<std::filesystem::path> chooseApplicationEntry(const std::string& title, const std::string& prompt);

} // namespace tervalin::app
