// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/Pointer/PointerOriginals.h"

#include "Platform/Foundation/Files/FileManager.h"
#include "VantrelCore/Store/SharedFileLocation.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace tervalin::input_agent {

// pointer-originals.json among the shared state (AppGroupConfig says where):
// one JSON object from service key to an object from HID property name to a
// number. Only the input agent reads or writes it. Located afresh on every
// call, and written under the move's lock, so the agent follows the
// application's move of an earlier version's folder and loses no write to
// it.
class PointerOriginalsFile {
public:
    static constexpr std::string_view fileName = "pointer-originals.json";

    explicit PointerOriginalsFile(std::shared_ptr<platform::FileManager> fileManager);

    // Throws FileError when there is no home to put it in.
    std::filesystem::path url() const;

    // The file's entries, as floating-point values, without the flat value
    // -1 (never an original) and without services left with no value.
    // Nothing when the file is missing, cannot be read, or is not an object
    // of objects of numbers.
    std::optional<PointerOriginals> load() const;
    // Replaces the file whole and atomically with the numeric values of the
    // table (creating its folder); a service with none is left out. Numbers
    // JSON cannot hold (infinities, NaN) are left out too, rather than losing
    // the whole file to them. False when it could not be written.
    bool save(const PointerOriginals& originals) const;

private:
    vantrel::core::SharedFileLocation location() const;

    std::shared_ptr<platform::FileManager> fileManager_;
};

} // namespace tervalin::input_agent
