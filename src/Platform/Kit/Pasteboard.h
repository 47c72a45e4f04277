#pragma once
// The platform pasteboard over Qt's clipboard and the data of drags and
// drops. Our type names map to MIME types: plain text to Qt's text,
// RTF to "text/rtf", every other name to "application/x-<name>". The
// clipboard is read as it is at each call. Main thread only.

#include "Platform/Core/PasteboardItem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace Kit {

class Pasteboard : public Platform::PasteboardReading {
public:
    // The system clipboard; needs the application.
    static Pasteboard& general();
    // The data of a drag or a drop, borrowed: it must outlive the pasteboard.
    explicit Pasteboard(const QMimeData* data) : _data(data) {}

    // Replaces the clipboard's contents with every type the object writes;
    // false on drag data, which cannot be changed.
    bool writeObject(const Platform::PasteboardWriting& object);
    // A new QMimeData holding every type the object writes, for a drag
    // (which takes it over).
    static QMimeData* mimeDataForObject(const Platform::PasteboardWriting& object);

    // Our names of the types held, in the order they were written.
    std::vector<std::string> types() const;
    std::optional<std::string> dataForType(std::string_view type) const override;

    static std::string mimeTypeForType(std::string_view type);
    // Empty for a MIME type that none of our names maps to.
    static std::string typeForMIMEType(std::string_view mimeType);

private:
    Pasteboard() = default;
    const QMimeData* contents() const;

    const QMimeData* _data = nullptr;
    bool _isClipboard = false;
};

} // namespace Kit
