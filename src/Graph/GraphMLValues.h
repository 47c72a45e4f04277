#pragma once
// Typed property values as GraphML data elements carry them: the "type"
// attribute and the element's text. Strings carry no type; booleans are
// "true"/"false"; integers are decimal; doubles (dates among them) are the
// shortest text that reads back as the same double; "date" texts are the
// relative or absolute forms of DateUtilities::timeFromString.

#include "Foundation/IUniversalDataStorage.h"
#include "Foundation/String.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZDatabase {

enum class GraphMLType { String, Bool, Date, Int, Double, Unknown };

// The type an attribute (UTF-8) names; absent (null) is String.
GraphMLType graphMLTypeNamed(const char* word);
// The word written for the type; null for String and Unknown.
const char* graphMLTypeWord(GraphMLType type);

// The time a "date" text gives relative to now, or nullopt when the text is
// neither a relative nor an absolute date.
std::optional<double> graphMLDate(const ZFoundation::String* text);
// A bool, int, double or date text read: an integer for Bool (1 for
// "true", else 0) and Int, a double for Double and Date.
struct GraphMLNumber {
    bool isInteger = false;
    int64_t integer = 0;
    double real = 0;
};
// The number a UTF-8 text gives as the type says; nullopt when it does not
// read as that type, and for String and Unknown.
std::optional<GraphMLNumber> readGraphMLNumber(GraphMLType type, std::string_view text);

// Stores the UTF-8 text as the type says (setObject, setBool, setDouble,
// setLongLong). False, with nothing stored, when the text does not read as
// that type or the type is Unknown.
bool storeGraphMLValue(ZFoundation::IUniversalDataStorage* storage, ZFoundation::Object* key, GraphMLType type,
                       std::string_view text);

// The type and text a value is written with; false for values that have no
// GraphML form (data, collections).
bool graphMLForm(const ZFoundation::Object* value, GraphMLType& type, std::u16string& text);

// UTF-8 text safe inside XML text and attribute values: & < > " ' escaped,
// tab, line feed and carriage return written as character references (so
// they survive attribute normalisation), characters XML 1.0 cannot hold
// (other controls, lone surrogates, U+FFFE, U+FFFF) dropped.
std::string graphMLEscaped(std::u16string_view text);

} // namespace ZDatabase
