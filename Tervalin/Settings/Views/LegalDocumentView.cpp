// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/LegalDocumentView.h"

#include "Tervalin/Settings/LegalMarkup.h"

#include "Platform/UI/QtText.h"
#include "VantrelDesign/Appearance.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tervalin::settings {

// Shows a legal document as rich text in a fixed-size dialog. The dialog looks up the title and
// web address, loads the markdown when there is a data folder, and passes it, or a fallback
// sentence, to the text widget, which turns it into HTML and filters the links clicked in it.
// Done, Return and reject() all lead to `onClose_`; when that is empty, only reject() closes the
// dialog.
LegalMarkdownText::LegalMarkdownText(const std::string& markdown, std::function<void(const std::string&)> openURL,
                                     QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("legalMarkdownText"));
    setFrameShape(QFrame::NoFrame);
    // With both off, a click neither loads the target in place of the document nor opens it
    // directly; it only emits anchorClicked, handled below.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    document()->setDocumentMargin(22);
    // The colour is written into the HTML once, as #rrggbb without alpha, so it is the one of the
    // appearance at construction.
    const QColor secondary =
        vantrel::design::semanticColor(vantrel::design::SemanticStyle::secondary, vantrel::design::appearanceOf(*this));
    setHtml(platform::toQString(legalDocumentRichText(markdown, secondary.name().toStdString())));
    // A link that isOpenableLink() turns down, or an empty handler, makes the click do nothing.
    connect(this, &QTextBrowser::anchorClicked, this, [openURL = std::move(openURL)](const QUrl& url) {
        const std::string address = url.toString().toStdString();
        if (openURL && isOpenableLink(address))
            openURL(address);
    });
}

// The environment is needed only while the sheet is built: the link handlers keep their own copies
// of `openURL`, and the reference to `files` is not held afterwards.
LegalDocumentView::LegalDocumentView(legal::Document document, LegalEnvironment environment,
                                     std::function<void()> onClose, QWidget* parent)
    : QDialog(parent), document_(document), onClose_(std::move(onClose))
{
    const legal::DocumentInfo& info = legal::info(document);
    setObjectName(QStringLiteral("legalDocumentView"));
    setWindowTitle(platform::toQString(info.title));
    setFixedSize(660, 580);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 12, 18, 12);
    header->setSpacing(12);
    auto* title = new QLabel(platform::toQString(info.title), this);
    title->setObjectName(QStringLiteral("legalDocumentTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(vantrel::design::fontFor({15, vantrel::design::FontWeight::semibold}));
    header->addWidget(title);
    header->addStretch(1);
    const std::string url = legal::webURL(document);
    // The address stands inside an HTML attribute, so it is escaped: an & becomes &amp;. The click
    // handler opens the captured, unescaped `url`.
    auto* browser = new QLabel(
        QStringLiteral("<a href=\"%1\">Open in browser</a>").arg(platform::toQString(url).toHtmlEscaped()), this);
    browser->setObjectName(QStringLiteral("legalOpenInBrowser"));
    browser->setFont(vantrel::design::fontFor({12}));
    browser->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(browser, &QLabel::linkActivated, this, [openURL = environment.openURL, url] {
        if (openURL)
            openURL(url);
    });
    header->addWidget(browser);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("legalDone"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [this] {
        if (onClose_)
            onClose_();
    });
    header->addWidget(done);
    layout->addLayout(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    layout->addWidget(divider);

    // Read afresh each time the sheet is made; nothing is kept.
    std::optional<std::string> markdown;
    // No folder and a failed load both leave `markdown` empty and end in the fallback sentence, so
    // `text_` is set either way.
    if (environment.dataFolder)
        markdown = legal::loadText(document, *environment.dataFolder, environment.files);
    text_ = new LegalMarkdownText(markdown.value_or(std::string(unreadableText)), environment.openURL, this);
    layout->addWidget(text_, 1);
}

// The window manager's close: the presenter removes the sheet, as after Done.
void LegalDocumentView::reject()
{
    // With no callback there is nobody to remove the sheet, so it closes itself.
    if (onClose_)
        onClose_();
    else
        QDialog::reject();
}

// Return is Done's, also while the text has the focus; Escape changes
// nothing, since only the presenter removes the sheet.
void LegalDocumentView::keyPressEvent(QKeyEvent* event)
{
    // Key_Enter is the keypad's key. Returning here keeps QDialog from also clicking the default
    // button, which would run `onClose_` a second time.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (onClose_)
            onClose_();
        return;
    }
    // QDialog would answer Escape with reject(), and that would run `onClose_`.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace tervalin::settings
