// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/TervalinLegal.h"

#include <QDialog>
#include <QTextBrowser>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class FileManager;
}

namespace tervalin::settings {

// What the legal views need from outside: the data folder the documents are
// in (none: they cannot be read) and the desktop's handler of web and mail
// links.
struct LegalEnvironment {
    std::optional<std::filesystem::path> dataFolder;
    const platform::FileManager& files;
    // Called for http, https and mailto links only.
    std::function<void(const std::string& url)> openURL;
};

// A legal document's rows, rendered from its markdown: one block per source
// line, read-only, its links opened through `openURL` when their scheme
// allows it.
class LegalMarkdownText : public QTextBrowser {
    Q_OBJECT

public:
    LegalMarkdownText(const std::string& markdown, std::function<void(const std::string&)> openURL,
                      QWidget* parent = nullptr);
};

// The sheet that shows one document, 660 by 580: its title, "Open in
// browser" and Done (also on Return) over the rendered text, or a sentence
// that points to the web page when the text cannot be read. It never closes
// itself: Done runs `onClose` and the presenter removes it.
class LegalDocumentView : public QDialog {
    Q_OBJECT

public:
    static constexpr std::string_view unreadableText =
        "This document couldn\u2019t be loaded. Use \u201COpen in browser\u201D to read it online.";

    LegalDocumentView(legal::Document document, LegalEnvironment environment, std::function<void()> onClose,
                      QWidget* parent = nullptr);

    legal::Document document() const { return document_; }
    LegalMarkdownText& text() { return *text_; }

    // However it is closed (Done, Return, the window manager's close), the
    // presenter hears of it through `onClose`.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    legal::Document document_;
    std::function<void()> onClose_;
    LegalMarkdownText* text_;
};

} // namespace tervalin::settings
