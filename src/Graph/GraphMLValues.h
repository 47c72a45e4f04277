#pragma once
// Typed property values as GraphML data elements carry them: the "type"
// attribute and the element's text. Strings carry no type; booleans are
// "true"/"false"; integers are decimal; doubles (dates among them) are the
// shortest text that reads back as the same double; "date" texts are the
// relative or absolute forms of DateUtilities::timeFromString.

#include "Foundation/IUniversalDataStorage.h"
#include "Foundation/String.h"

#include <optional>
#include <string>
#include <string_view>

namespace ZDatabase {

enum class GraphMLType { String, Bool, Date, Int, Double, Unknown };

// The type an attribute names; absent (null) is String.
GraphMLType graphMLTypeNamed(const ZFoundation::String* word);
// The word written for the type; null for String and Unknown.
const char* graphMLTypeWord(GraphMLType type);

// The time a "date" text gives relative to now, or nullopt when the text is
// neither a relative nor an absolute date.
std::optional<double> graphMLDate(const ZFoundation::String* text);
// Stores the time of a valid date text under the key with setDouble; false
// (nothing stored) otherwise.
bool setDateFromText(ZFoundation::IUniversalDataStorage* storage, ZFoundation::Object* key,
                     const ZFoundation::String* text);
// Stores the text as the type says (setObject, setBool, setDouble,
// setLongLong). False, with nothing stored, when the text does not read as
// that type or the type is Unknown.
bool storeGraphMLValue(ZFoundation::IUniversalDataStorage* storage, ZFoundation::Object* key, GraphMLType type,
                       const ZFoundation::String* text);

// The type and text a value is written with; false for values that have no
// GraphML form (data, collections).
bool graphMLForm(const ZFoundation::Object* value, GraphMLType& type, std::u16string& text);

// UTF-8 text safe inside XML text and attribute values: & < > " ' escaped,
// tab, line feed and carriage return written as character references (so
// they survive attribute normalisation), characters XML 1.0 cannot hold
// (other controls, lone surrogates, U+FFFE, U+FFFF) dropped.
std::string graphMLEscaped(std::u16string_view text);

} // namespace ZDatabase
