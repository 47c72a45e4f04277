/*
 * Converts property values between GraphML's typed texts and stored objects, keeping no state. On
 * reading, graphMLTypeNamed turns the attribute into a type, readGraphMLNumber parses the text,
 * and storeGraphMLValue picks the setter that matches. On writing, graphMLForm gives a value's
 * type and text, graphMLTypeWord the attribute, and graphMLEscaped the UTF-8 to put in the file.
 * Text that does not read as its type is refused rather than stored as a default, except that a
 * bool is always readable.
 */
#include "Graph/GraphMLValues.h"

#include "Foundation/DateUtilities.h"
#include "Foundation/Value.h"
#include "Platform/Core/Format.h"
#include "Platform/Core/UnicodeText.h"

#include <charconv>
#include <cmath>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::DateUtilities;
using ZFoundation::Object;
using ZFoundation::String;
using ZFoundation::Value;

namespace {

struct TypeName {
    GraphMLType type;
    const char* word;
};
// Used in both directions and matched exactly, case included.
constexpr TypeName kTypeNames[] = {
    {GraphMLType::String, "string"}, {GraphMLType::Bool, "bool"},     {GraphMLType::Date, "date"},
    {GraphMLType::Int, "int"},       {GraphMLType::Double, "double"},
};

// Sign, then one or more runs of digits each closed by a unit letter.
bool isRelativeDateText(std::u16string_view text)
{
    if (text.size() < 3 || (text[0] != u'+' && text[0] != u'-'))
        return false;
    // True while a run of digits still waits for its unit. "+1y6m" ends with it false and is
    // accepted; "+15" ends with it true and is refused, and "+d" fails at a unit without digits.
    bool digits = false;
    for (char16_t c : text.substr(1)) {
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (digits && std::u16string_view(u"ymdHMS").find(c) != std::u16string_view::npos) {
            digits = false;
        } else {
            return false;
        }
    }
    return !digits;
}

// The whole UTF-8 text read as a T, or nullopt; only ASCII without NULs reads.
template <class T>
std::optional<T> parseWhole(std::string_view text)
{
    for (char c : text)
        if (c == 0 || static_cast<unsigned char>(c) > 0x7f)
            return std::nullopt;
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" is caught by ptr != end. It
    // skips no spaces and takes no plus sign, so " 5" and "+5" are refused, as are numbers out of
    // range for T.
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Expects a valid code point, which graphMLEscaped ensures by filtering first. U+20AC takes the
// three-byte branch and gives e2 82 ac.
void appendUTF8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

bool isXMLCharacter(char32_t c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
           (c >= 0x10000 && c <= 0x10ffff);
}

} // namespace

GraphMLType graphMLTypeNamed(const char* word)
{
    if (!word)
        return GraphMLType::String;
    for (const TypeName& name : kTypeNames)
        if (std::string_view(word) == name.word)
            return name.type;
    // An empty or unfamiliar word is not treated as String; storeGraphMLValue then stores nothing
    // for it.
    return GraphMLType::Unknown;
}

const char* graphMLTypeWord(GraphMLType type)
{
    if (type == GraphMLType::String || type == GraphMLType::Unknown)
        return nullptr;
    for (const TypeName& name : kTypeNames)
        if (name.type == type)
            return name.word;
    return nullptr;
}

std::optional<double> graphMLDate(const String* text)
{
    if (!text || text->length() == 0)
        return std::nullopt;
    // A relative text counts from the moment of reading, so the same file read later gives a later
    // time.
    if (isRelativeDateText(text->text()))
        return DateUtilities::timeFromString(text, DateUtilities::now());
    return DateUtilities::dateFromString(text, DateUtilities::absoluteDateFormat());
}

std::optional<GraphMLNumber> readGraphMLNumber(GraphMLType type, std::string_view text)
{
    GraphMLNumber number;
    switch (type) {
    case GraphMLType::Bool:
        number.isInteger = true;
        // Anything but exactly "true" is 0, "TRUE" and "1" included; a bool never gives nullopt.
        number.integer = text == "true";
        return number;
    case GraphMLType::Int:
        if (auto value = parseWhole<int64_t>(text)) {
            number.isInteger = true;
            number.integer = *value;
            return number;
        }
        return std::nullopt;
    case GraphMLType::Double:
        // from_chars also reads "inf" and "nan", which the isfinite test turns away.
        if (auto value = parseWhole<double>(text); value && std::isfinite(*value)) {
            number.real = *value;
            return number;
        }
        return std::nullopt;
    case GraphMLType::Date:
        if (auto time = graphMLDate(adopt(String::fromUTF8(text)).get())) {
            number.real = *time;
            return number;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool storeGraphMLValue(ZFoundation::IUniversalDataStorage* storage, Object* key, GraphMLType type,
                       std::string_view text)
{
    if (!storage || !key)
        return false;
    // Handled first because readGraphMLNumber gives nullopt for String.
    if (type == GraphMLType::String) {
        storage->setObject(key, adopt(String::fromUTF8(text)).get());
        return true;
    }
    std::optional<GraphMLNumber> number = readGraphMLNumber(type, text);
    if (!number)
        return false;
    // Has to be tested before isInteger, which is set for Bool as well; otherwise a bool would be
    // stored as a long long.
    if (type == GraphMLType::Bool)
        storage->setBool(key, number->integer != 0);
    else if (number->isInteger)
        storage->setLongLong(key, number->integer);
    else
        storage->setDouble(key, number->real);
    return true;
}

// The type given is never Date: a date held as a double is written as a double. When the result is
// false, type and text are left as they were.
bool graphMLForm(const Object* value, GraphMLType& type, std::u16string& text)
{
    if (auto* string = dynamic_cast<const String*>(value)) {
        type = GraphMLType::String;
        text = string->text();
        return true;
    }
    auto* number = dynamic_cast<const Value*>(value);
    if (!number)
        return false;
    std::string ascii;
    switch (number->storage()) {
    case Value::Storage::Bool:
        type = GraphMLType::Bool;
        ascii = number->boolValue() ? "true" : "false";
        break;
    case Value::Storage::Int32:
    case Value::Storage::Int64:
        type = GraphMLType::Int;
        ascii = std::to_string(number->longLongValue());
        break;
    case Value::Storage::Float:
    case Value::Storage::Double: {
        double d = number->doubleValue().second;
        // Refused because readGraphMLNumber would not read it back.
        if (!std::isfinite(d))
            return false;
        type = GraphMLType::Double;
        ascii = Platform::formatDouble(d);
        break;
    }
    }
    // The text is plain ASCII here, so widening each char gives correct UTF-16.
    text.assign(ascii.begin(), ascii.end());
    return true;
}

std::string graphMLEscaped(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair: d83d de00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600, and
        // the second unit is skipped. A surrogate without its partner stays as it is and is
        // dropped by the next test.
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.size() && text[i + 1] >= 0xdc00 && text[i + 1] <= 0xdfff) {
            c = 0x10000 + ((c - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            ++i;
        }
        if (!isXMLCharacter(c))
            continue;
        switch (c) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        case U'"': out += "&quot;"; break;
        case U'\'': out += "&apos;"; break;
        case U'\t': out += "&#9;"; break;
        case U'\n': out += "&#10;"; break;
        case U'\r': out += "&#13;"; break;
        default: appendUTF8(out, c);
        }
    }
    return out;
}

} // namespace ZDatabase
