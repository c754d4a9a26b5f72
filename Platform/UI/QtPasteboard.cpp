// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtPasteboard.h"

#include "Platform/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/QtImageCoding.h"
#include "Platform/UI/QtText.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace platform {

namespace {

// Reads and writes the clipboard through Qt. Each read fetches the current data afresh through
// clipboardData and returns an empty result when there is none, so nothing is cached except the
// change count. The writing methods leave that count alone: it moves when Qt reports the change,
// whoever caused it.
const QMimeData* clipboardData() { return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard); }

} // namespace

QtPasteboard::QtPasteboard(QObject* parent) : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ++changeCount_; });
}

std::vector<std::string> QtPasteboard::types() const
{
    std::vector<std::string> types;
    const QMimeData* data = clipboardData();
    if (data == nullptr)
        return types;
    for (const QString& format : data->formats()) {
        std::string type = format.toStdString();
        // A repeated format is kept once, at its first place, so the order of the formats
        // survives.
        if (std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(std::move(type));
    }
    return types;
}

std::optional<std::string> QtPasteboard::data(std::string_view type) const
{
    const QMimeData* data = clipboardData();
    const QString format = platform::toQString(type);
    if (data == nullptr || !data->hasFormat(format))
        return std::nullopt;
    if (type == pasteboardTypes::ownImage) {
        // Within this program Qt holds the image itself, not its bytes.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QByteArray png;
        QBuffer buffer(&png);
        // The image is encoded as PNG on each request; a null image or a failed encoding reads as
        // no data.
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return std::nullopt;
        return png.toStdString();
    }
    const QByteArray bytes = data->data(format);
    // A format that is offered but yields no bytes counts as absent.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes.toStdString();
}

std::optional<std::string> QtPasteboard::string() const
{
    const QMimeData* data = clipboardData();
    if (data == nullptr || !data->hasText())
        return std::nullopt;
    // Unlike data(), this can return an empty string: only missing text gives nullopt.
    return data->text().toStdString();
}

std::vector<std::string> QtPasteboard::fileURLs() const
{
    std::vector<std::string> urls;
    const QMimeData* data = clipboardData();
    if (data == nullptr || !data->hasUrls())
        return urls;
    for (const QUrl& url : data->urls()) {
        // Web links in the list are skipped. The URLs stay percent-encoded, so a file "a b.txt"
        // ends in "a%20b.txt".
        if (url.isLocalFile())
            urls.push_back(url.toString(QUrl::FullyEncoded).toStdString());
    }
    return urls;
}

void QtPasteboard::clearContents() { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }

void QtPasteboard::setString(std::string_view text)
{
    QGuiApplication::clipboard()->setText(platform::toQString(text), QClipboard::Clipboard);
}

bool QtPasteboard::setImage(std::string_view encodedImage)
{
    // Decoding comes before any change to the clipboard, so a picture that cannot be read leaves
    // the old contents in place.
    const QImage image = decodeQImage(encodedImage, 100'000'000);
    if (image.isNull())
        return false;
    // Qt offers the image in every format it can write, PNG among them.
    auto* data = new QMimeData;
    data->setImageData(image);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    return true;
}

} // namespace platform
