/*
 * Reads and writes Qt clipboard data under the platform's pasteboard type names, which are
 * translated to MIME types and back. Reading goes through contents(), which asks Qt for the
 * clipboard's data on each call, or uses the stored data for a pasteboard that is not the
 * clipboard. Writing works for the clipboard only and replaces its whole contents with one
 * object's types.
 */
#include "Platform/Kit/Pasteboard.h"

#include "Platform/Kit/Application.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Kit {

namespace {

constexpr std::string_view kTextMIME = "text/plain";
constexpr std::string_view kRTFMIME = "text/rtf";
constexpr std::string_view kPrivatePrefix = "application/x-";

QString qString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

Pasteboard& Pasteboard::general()
{
    static Pasteboard clipboard = [] {
        Pasteboard pasteboard;
        pasteboard._isClipboard = true;
        return pasteboard;
    }();
    // Qt's clipboard needs an application object, so the application is asked for before the
    // pasteboard is handed out.
    Application::shared();
    return clipboard;
}

const QMimeData* Pasteboard::contents() const
{
    return _isClipboard ? QGuiApplication::clipboard()->mimeData() : _data;
}

std::string Pasteboard::mimeTypeForType(std::string_view type)
{
    if (type == Platform::PasteboardTypeString)
        return std::string(kTextMIME);
    if (type == Platform::PasteboardTypeRTF)
        return std::string(kRTFMIME);
    // Other types keep their name behind the prefix: com.example.note becomes
    // application/x-com.example.note, and typeForMIMEType strips it again.
    return std::string(kPrivatePrefix) + std::string(type);
}

std::string Pasteboard::typeForMIMEType(std::string_view mimeType)
{
    if (mimeType == kTextMIME)
        return std::string(Platform::PasteboardTypeString);
    if (mimeType == kRTFMIME)
        return std::string(Platform::PasteboardTypeRTF);
    if (mimeType.size() > kPrivatePrefix.size() && mimeType.substr(0, kPrivatePrefix.size()) == kPrivatePrefix)
        return std::string(mimeType.substr(kPrivatePrefix.size()));
    // An empty name means the format has no pasteboard type, as with image/png; types() leaves
    // such formats out.
    return {};
}

QMimeData* Pasteboard::mimeDataForObject(const Platform::PasteboardWriting& object)
{
    auto* data = new QMimeData();
    for (const std::string& type : object.writableTypes()) {
        std::optional<std::string> bytes = object.pasteboardPropertyListForType(type);
        // A type the object lists but has no bytes for is not offered at all.
        if (!bytes)
            continue;
        if (type == Platform::PasteboardTypeString)
            data->setText(qString(*bytes));
        else
            data->setData(qString(mimeTypeForType(type)), QByteArray(bytes->data(), qsizetype(bytes->size())));
    }
    return data;
}

bool Pasteboard::writeObject(const Platform::PasteboardWriting& object)
{
    if (!_isClipboard)
        return false;
    // The clipboard takes ownership of the new data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mimeDataForObject(object));
    return true;
}

std::vector<std::string> Pasteboard::types() const
{
    std::vector<std::string> names;
    if (const QMimeData* data = contents())
        for (const QString& format : data->formats()) {
            std::string name = typeForMIMEType(format.toStdString());
            if (!name.empty())
                names.push_back(std::move(name));
        }
    return names;
}

std::optional<std::string> Pasteboard::dataForType(std::string_view type) const
{
    const QMimeData* data = contents();
    if (!data)
        return std::nullopt;
    if (type == Platform::PasteboardTypeString) {
        // Nullopt means the type is absent; text that is present but empty comes back as an empty
        // string.
        if (!data->hasText())
            return std::nullopt;
        return data->text().toStdString();
    }
    QString format = qString(mimeTypeForType(type));
    if (!data->hasFormat(format))
        return std::nullopt;
    QByteArray bytes = data->data(format);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace Kit
