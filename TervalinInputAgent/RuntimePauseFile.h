#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "VantrelCore/Store/RuntimePauseStore.h"

#include <memory>

namespace tervalin::input_agent {

// runtime-pause.json beside config.json. Located afresh on every call, so a
// container that appears later is found. Throws FileError when there is no
// place for the configuration at all.
vantrel::core::RuntimePauseStore runtimePauseStore(const std::shared_ptr<platform::FileManager>& fileManager);

} // namespace tervalin::input_agent
