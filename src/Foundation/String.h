#pragma once
// Mutable Unicode text (UTF-16 code units) with a cached UTF-8 copy.
// Equality and hash by content; ordering by literal code-unit comparison.

#include "Foundation/FoundationClass.h"

#include <atomic>
#include <cstdarg>
#include <memory>
#include <string>
#include <string_view>

namespace ZFoundation {

class Array;

class String : public Object, public IComparable {
    ZF_CLASS(String)
public:
    String() = default;
    // Formats `format` (UTF-8) with printf conversions and "%@" for objects.
    explicit String(const char* format, ...);
    static String* withFormatV(const char* format, va_list args);
    explicit String(std::u16string text) : _text(std::move(text)) {}
    static String* fromUTF8(std::string_view utf8);

    // Shared strings that live for the process: "", "true" and ", ".
    static String* emptyString();
    static String* trueString();
    static String* listSeparator();

    uint64_t hash() const override;
    bool isEqual(const Object* other) const override;
    std::u16string description() const override { return _text; }
    int compare(const Object* other) const override;

    String* copy() const { return new String(_text); }
    size_t length() const { return _text.size(); }
    const std::u16string& text() const { return _text; }
    // Valid until the string next changes or is freed.
    const char* utf8String() const;
    // The whole text; NUL characters included, where utf8String stops.
    std::string utf8() const;

    bool isEqualToString(const String* other) const { return other && _text == other->_text; }
    bool isEqualToCString(const char* text) const;
    bool hasPrefix(const String* prefix) const;
    bool hasPrefix(const char* prefix) const;
    bool hasSuffix(const String* suffix) const;
    bool hasSuffix(const char* suffix) const;
    bool containsString(const String* other) const;
    // The UTF-16 range, clamped to the text.
    String* substring(size_t location, size_t length) const;
    String* lowercaseString() const;
    String* foldedLowercaseString() const;
    // "'" -> "''", then "%" -> "%%".
    String* sqlEscapedString() const;
    // "&" -> "&amp;" only.
    String* xmlEscapedString() const;
    // Word tokens in order; tokens with no letter or digit are left out.
    Array* searchTokens() const;

    void append(const String* other);
    void appendCString(const char* utf8);
    void appendFormat(const char* format, ...);
    void appendFormatV(const char* format, va_list args);
    void appendText(std::u16string_view text);

    bool isTrue() const;
    int32_t intValue() const;
    double doubleValue() const;

    // Path operations (StringPathOperations.cpp); each answers a new String.
    // Trailing slashes are ignored; "/" stays "/".
    String* lastPathComponent() const;
    String* stringByDeletingLastPathComponent() const;
    // A leading dot of the last component is not an extension.
    String* stringByDeletingPathExtension() const;
    String* stringByAppendingPathExtension(const String* extension) const;
    // A new String of the file's UTF-8 text; null when it cannot be read or is not UTF-8.
    static String* initWithContentsOfFile(const String* path);

private:
    void textChanged()
    {
        _utf8.reset();
        _hash.store(0, std::memory_order_relaxed);
    }

    std::u16string _text;
    mutable std::unique_ptr<char[]> _utf8;
    // The text's hash once asked for (0: not yet); keys are hashed on every lookup.
    mutable std::atomic<uint64_t> _hash{0};
};

// A String in static storage; releases never destroy it.
class ConstString : public String {
public:
    explicit ConstString(const char* literal);

protected:
    void free() override {}
};

// The string an object is, or null: the general cast, with a shortcut for
// plain and constant strings, which most lookups meet.
const String* asString(const Object* object);
inline String* asString(Object* object) { return const_cast<String*>(asString(static_cast<const Object*>(object))); }

// Formats into a new std::u16string ("%@" describes objects).
std::u16string formatText(const char* format, ...);
std::u16string formatTextV(const char* format, va_list args);

} // namespace ZFoundation
