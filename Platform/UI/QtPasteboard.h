#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

#include <QObject>

namespace platform {

// The clipboard through Qt, which on X11 speaks the CLIPBOARD selection.
// Counts the changes Qt reports from the moment it is made; copied files
// are the local-file URLs of the clipboard's URI list. Main thread only.
class QtPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    explicit QtPasteboard(QObject* parent = nullptr);

    std::int64_t changeCount() const override { return changeCount_; }
    std::optional<std::string> string() const override;
    std::vector<std::string> fileURLs() const override;

private:
    std::int64_t changeCount_ = 0;
};

} // namespace platform
