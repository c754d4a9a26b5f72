// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vantrel::core {

// The last pasteboard change count the clipboard history has seen, so that
// each external change is captured once and the program's own writes are not
// captured at all.
class ClipboardChangeTracker {
public:
    explicit ClipboardChangeTracker(std::int64_t lastChangeCount) : lastChangeCount_(lastChangeCount) {}

    std::int64_t lastChangeCount() const { return lastChangeCount_; }

    // Called with the pasteboard's count right after this program wrote to it.
    void didWrite(std::int64_t changeCount) { lastChangeCount_ = changeCount; }
    // True once per new count. Any difference counts, a smaller count too: the
    // pasteboard server may have restarted and begun counting again.
    bool shouldCapture(std::int64_t changeCount);

    friend bool operator==(const ClipboardChangeTracker&, const ClipboardChangeTracker&) = default;

private:
    std::int64_t lastChangeCount_;
};

} // namespace vantrel::core
