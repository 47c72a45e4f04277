/*
 * Keeps text as UTF-16 and converts at the edges: UTF-8 input is decoded before it is stored or
 * compared, and UTF-8 output is encoded from the stored units. The hash and the UTF-8 copy are
 * made on first request and cached in the object, so the appending methods end in textChanged,
 * which drops both. Methods that derive text leave the receiver as it was and hand the caller a
 * new object to release.
 */
#include "Foundation/String.h"

#include "Foundation/Array.h"
#include "Foundation/ExactTypeCast.h"
#include "Platform/Core/Format.h"
#include "Platform/Core/TextHash.h"
#include "Platform/Core/UnicodeText.h"

#include <cstring>

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(String)

namespace {
// The formatter calls this for object arguments; a null one prints as "(null)" instead of being
// dereferenced.
void describeObject(const void* object, std::u16string& out)
{
    if (!object) {
        out += u"(null)";
        return;
    }
    out += static_cast<const Object*>(object)->description();
}

void replaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    size_t pos = 0;
    // Going on after the inserted text keeps a replacement that contains the pattern from matching
    // again: "a'b" becomes "a''b" and the search resumes at index 3, the b. `from` must not be
    // empty, since it would match at every position and the loop would not end.
    while ((pos = text.find(from, pos)) != std::u16string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}
} // namespace

std::u16string formatTextV(const char* format, va_list args)
{
    std::u16string out;
    Platform::appendFormatV(out, format, args, describeObject);
    return out;
}

std::u16string formatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::u16string out = formatTextV(format, args);
    va_end(args);
    return out;
}

String::String(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Platform::appendFormatV(_text, format, args, describeObject);
    va_end(args);
}

String* String::withFormatV(const char* format, va_list args)
{
    auto* s = new String();
    s->appendFormatV(format, args);
    return s;
}

String* String::fromUTF8(std::string_view utf8) { return new String(Platform::utf8ToUTF16(utf8)); }

// Built on the first call and shared by every caller, as are the two below, so appending to the
// result would change the text for all of them.
String* String::emptyString()
{
    static ConstString s("");
    return &s;
}
String* String::trueString()
{
    static ConstString s("true");
    return &s;
}
String* String::listSeparator()
{
    static ConstString s(", ");
    return &s;
}

uint64_t String::hash() const
{
    uint64_t h = _hash.load(std::memory_order_relaxed);
    // Zero doubles as "not computed", so a text that really hashes to 0 is just hashed again on
    // each call. Relaxed order is enough: threads that meet here compute the same value from the
    // same text.
    if (h == 0) {
        h = Platform::hashUTF16(_text.data(), _text.size());
        _hash.store(h, std::memory_order_relaxed);
    }
    return h;
}

const String* asString(const Object* object) { return castByExactType<String, String, ConstString>(object); }

bool String::isEqual(const Object* other) const
{
    auto* s = asString(other);
    // Equal bytes are equal code units; memcmp takes many at a time where the
    // string's own comparison takes one.
    return s && s->_text.size() == _text.size() &&
           std::memcmp(s->_text.data(), _text.data(), _text.size() * sizeof(char16_t)) == 0;
}

int String::compare(const Object* other) const
{
    // An object that is not a string gives 0, the same answer as equal text, so a 0 from here does
    // not imply isEqual.
    auto* s = asString(other);
    if (!s)
        return 0;
    return Platform::compareLiteral(_text, s->_text);
}

const char* String::utf8String() const
{
    if (!_utf8) {
        std::string utf8 = Platform::utf16ToUTF8(_text);
        // The extra byte takes the terminating NUL that c_str provides.
        _utf8 = std::make_unique<char[]>(utf8.size() + 1);
        std::memcpy(_utf8.get(), utf8.c_str(), utf8.size() + 1);
    }
    return _utf8.get();
}

std::string String::utf8() const { return Platform::utf16ToUTF8(_text); }

bool String::isEqualToCString(const char* text) const { return text && _text == Platform::utf8ToUTF16(text); }

bool String::hasPrefix(const String* prefix) const
{
    return prefix && std::u16string_view(_text).starts_with(prefix->_text);
}
bool String::hasPrefix(const char* prefix) const
{
    return prefix && std::u16string_view(_text).starts_with(Platform::utf8ToUTF16(prefix));
}
bool String::hasSuffix(const String* suffix) const
{
    return suffix && std::u16string_view(_text).ends_with(suffix->_text);
}
bool String::hasSuffix(const char* suffix) const
{
    return suffix && std::u16string_view(_text).ends_with(Platform::utf8ToUTF16(suffix));
}
bool String::containsString(const String* other) const
{
    // An empty text counts as not contained, although find would report it at 0; hasPrefix and
    // hasSuffix do accept an empty String.
    return other && !other->_text.empty() && _text.find(other->_text) != std::u16string::npos;
}

String* String::substring(size_t location, size_t length) const
{
    // substr throws for a location past the end, so that case answers an empty String here. It
    // shortens an overlong length itself: (2, 10) of "abcd" gives "cd".
    if (location > _text.size())
        return new String();
    return new String(_text.substr(location, length));
}

String* String::lowercaseString() const { return new String(Platform::lowercase(_text)); }
String* String::foldedLowercaseString() const { return new String(Platform::foldedLowercase(_text)); }

String* String::sqlEscapedString() const
{
    std::u16string text = _text;
    replaceAll(text, u"'", u"''");
    replaceAll(text, u"%", u"%%");
    return new String(std::move(text));
}

String* String::xmlEscapedString() const
{
    std::u16string text = _text;
    replaceAll(text, u"&", u"&amp;");
    return new String(std::move(text));
}

Array* String::searchTokens() const
{
    auto* tokens = new Array();
    for (auto& token : Platform::wordBoundaryTokens(_text)) {
        if (!Platform::containsLetterOrDigit(token))
            continue;
        auto* s = new String(std::move(token));
        tokens->addObject(s);
        // Drops the reference that new gave, leaving the token to the array.
        s->release();
    }
    return tokens;
}

void String::append(const String* other)
{
    if (other)
        appendText(other->_text);
}
void String::appendCString(const char* utf8)
{
    if (utf8)
        appendText(Platform::utf8ToUTF16(utf8));
}
void String::appendText(std::u16string_view text)
{
    _text.append(text);
    textChanged();
}
void String::appendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    appendFormatV(format, args);
    va_end(args);
}
void String::appendFormatV(const char* format, va_list args)
{
    Platform::appendFormatV(_text, format, args, describeObject);
    textChanged();
}

// An exact match: "TRUE" and "1" are not true.
bool String::isTrue() const { return _text == u"true"; }
int32_t String::intValue() const { return Platform::parseInt(_text); }
double String::doubleValue() const { return Platform::parseDouble(_text); }

ConstString::ConstString(const char* literal) : String(Platform::utf8ToUTF16(literal)) {}

} // namespace ZFoundation
