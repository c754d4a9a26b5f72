// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Runtime/CoreError.h"

#include <filesystem>

namespace vantrel::core {

// A configuration that the store could not hand out. Carries the case and,
// for a backed-up file, where the copy went; the words shown to the user are
// the application's.
class ConfigStoreError : public CoreError {
public:
    enum class Kind {
        // The file was backed up to backupURL(); raised by callers, not by
        // the store itself.
        corruptConfigBackedUp,
        // config.json exists and was read, but its content does not decode.
        corruptConfig,
    };

    static ConfigStoreError corruptConfig() { return ConfigStoreError(Kind::corruptConfig, {}); }
    static ConfigStoreError corruptConfigBackedUp(std::filesystem::path backupURL)
    {
        return ConfigStoreError(Kind::corruptConfigBackedUp, std::move(backupURL));
    }

    Kind kind() const { return kind_; }
    // Empty for corruptConfig.
    const std::filesystem::path& backupURL() const { return backupURL_; }

    friend bool operator==(const ConfigStoreError& lhs, const ConfigStoreError& rhs)
    {
        return lhs.kind_ == rhs.kind_ && lhs.backupURL_ == rhs.backupURL_;
    }

private:
    ConfigStoreError(Kind kind, std::filesystem::path backupURL);

    Kind kind_;
    std::filesystem::path backupURL_;
};

} // namespace vantrel::core
