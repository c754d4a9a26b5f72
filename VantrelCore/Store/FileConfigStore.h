// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Store/ConfigStore.h"
#include "VantrelCore/Store/SharedFileLocation.h"

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <memory>

namespace vantrel::core {

// config.json on disk. Holds nothing but its location: every operation finds
// the file and reads or writes the disk afresh. Not locked; each process calls its own instance
// from one context at a time, and other processes see either the previous
// file or the new one whole, because every write replaces a file atomically.
class FileConfigStore : public ConfigStore {
public:
    // Touches nothing on disk.
    FileConfigStore(SharedFileLocation configURL, std::shared_ptr<platform::FileManager> fileManager);

    std::filesystem::path configURL() const { return configURL_.path(); }
    // config.json.last-good beside config.json.
    std::filesystem::path lastGoodURL() const;

    // The defaults when there is no file (nothing is written then). A file
    // that cannot be read throws the file manager's FileError; one whose
    // content does not decode, or that is larger or deeper than a
    // configuration may be (see maximumConfigSize), throws
    // ConfigStoreError::corruptConfig.
    VantrelConfig load() override;
    // Creates the folder, then writes the normalised configuration to
    // config.json and the same bytes to config.json.last-good, each
    // atomically. A configuration whose file would be larger than
    // maximumConfigSize throws CoreError before anything is written. The
    // first failure is thrown: a failed config.json write
    // leaves both files as they were; a failed last-good write leaves the new
    // config.json and the previous last-good copy.
    void save(const VantrelConfig& config) override;

    // The last successfully saved configuration. No fallback: a missing or
    // unreadable file throws FileError, undecodable content
    // ConfigDecodeError.
    VantrelConfig loadLastGood() const;
    // Copies config.json to config.corrupt.<UUID>.json beside it and returns
    // the copy's location; config.json stays. A failed copy throws.
    std::filesystem::path recoverCorruptConfig() const;

private:
    SharedFileLocation configURL_;
    std::shared_ptr<platform::FileManager> fileManager_;
};

} // namespace vantrel::core
