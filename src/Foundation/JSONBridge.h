#pragma once
// Trees of Dictionary, Array, String and Value to JSON text and back.
// 64-bit integers and doubles keep their kinds both ways; doubles are
// written so that they read back unchanged. Booleans are written as 1 and 0
// (the sync peer reads numbers) and read as bool Values.

#include "Foundation/String.h"
#include "Foundation/Value.h"

namespace ZFoundation {

// Objects that are not collections or scalars take part through this.
class JSONProvider {
public:
    virtual ~JSONProvider() = default;
    // A new tree (Dictionary, Array, String or Value) standing for the object.
    virtual Object* toJSON() const = 0;
};

// What becomes of JSON null: by default a null entry is left out both ways;
// with Keep, Null is written as null and null is read as Null.
enum class JSONNulls { Omit, Keep };

// Compact JSON of a Dictionary or an Array; null for anything else, for
// keys that are not Strings or a tree nested deeper than kJSONMaxDepth.
// Entries and elements without a JSON form (Null unless kept, Data, NaN, ...)
// are left out.
Data* jsonDataFromObject(Object* object);
String* jsonStringFromObject(Object* object, JSONNulls nulls = JSONNulls::Omit);

// A new tree: objects become Dictionaries, arrays Arrays, integers 64-bit
// Values, fractions double Values, true and false bool Values; JSON null
// leaves its entry out. Null unless the text is a JSON object or array, and
// for a whole number beyond the signed 64-bit range (with a message).
Object* objectFromJSONString(const String* text, JSONNulls nulls = JSONNulls::Omit);
Object* objectFromJSONText(std::string_view utf8, JSONNulls nulls = JSONNulls::Omit);

constexpr size_t kJSONMaxDepth = 512;

} // namespace ZFoundation
