// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace platform {

// The content of a file being written, handed over one piece after another
// as it is made (see FileManager::writeFileInPieces).
class FilePieces {
public:
    virtual ~FilePieces() = default;
    // Writes `bytes` after what came before; throws FileError when the file
    // system refuses them.
    virtual void append(std::string_view bytes) = 0;
};

} // namespace platform
