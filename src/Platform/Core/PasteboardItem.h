#pragma once
// What an object offers a pasteboard or a drag, and how a pasteboard's
// contents are read back, without the desktop toolkit: the model writes
// and reads through these, the Kit's Pasteboard carries them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The two public types; the Kit maps every type name to a MIME type.
inline constexpr std::string_view PasteboardTypeString = "public.utf8-plain-text";
inline constexpr std::string_view PasteboardTypeRTF = "public.rtf";

class PasteboardWriting {
public:
    virtual ~PasteboardWriting() = default;
    // The types the object writes, the preferred one first.
    virtual std::vector<std::string> writableTypes() const = 0;
    // The bytes for one of those types (UTF-8 for text); nullopt for
    // a type the object does not write.
    virtual std::optional<std::string> pasteboardPropertyListForType(std::string_view type) const = 0;
};

class PasteboardReading {
public:
    virtual ~PasteboardReading() = default;
    // The bytes held for the type; nullopt when there are none.
    virtual std::optional<std::string> dataForType(std::string_view type) const = 0;
};

} // namespace Platform
