// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

#include <QObject>

namespace platform {

// The clipboard through Qt, which on X11 speaks the CLIPBOARD selection and
// never the PRIMARY one. Counts the changes Qt reports from the moment it is
// made: Qt's xcb backend follows the selection's owner through XFixes
// notices, so the count moves without asking the X server. Types are the
// owner's targets as Qt names them (MIME types; UTF8_STRING becomes
// "text/plain"); copied files are the local-file URLs of the clipboard's URI
// list. Main thread only.
class QtPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    explicit QtPasteboard(QObject* parent = nullptr);

    std::int64_t changeCount() const override { return changeCount_; }
    std::vector<std::string> types() const override;
    std::optional<std::string> data(std::string_view type) const override;
    std::optional<std::string> string() const override;
    std::vector<std::string> fileURLs() const override;

    void clearContents() override;
    void setString(std::string_view text) override;
    bool setImage(std::string_view encodedImage) override;

private:
    std::int64_t changeCount_ = 0;
};

} // namespace platform
