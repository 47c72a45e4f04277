#pragma once
// A column of an entity's table: name, SQL type, constraints and default.

#include "Foundation/String.h"

#include <cstdint>

namespace ZDatabase {

class Column : public ZFoundation::Object {
    ZF_CLASS(Column)
public:
    enum Type : int32_t { Other = 0, Varchar = 1, Int = 2, Bool = 3, Double = 4, Decimal = 5, Blob = 6 };

    // Type 0, length 1, NOT NULL, not unique, no default.
    Column() = default;
    // Sets every field. The type word is one of "varchar", "bool", "int",
    // "double", "decimal", "blob" (anything else gives type 0); the default
    // text is kept by the type: a String for varchar, a Value for the numeric
    // types, nothing for blob and type 0.
    Column* init(ZFoundation::String* name, const ZFoundation::String* typeWord, const ZFoundation::String* defaultText,
                 bool notNull, bool unique, int32_t length);
    Column* initWithType(ZFoundation::String* name, int32_t type);

    ZFoundation::String* name() const { return _name.get(); }
    int32_t type() const { return _type; }
    int32_t length() const { return _length; }
    bool notNull() const { return _notNull; }
    bool unique() const { return _unique; }
    // A String, a Value or null.
    ZFoundation::Object* defaultValue() const { return _defaultValue.get(); }

    // The longest text a varchar column takes, in UTF-16 units: four times
    // its length, and never less than kMinTextLimit (a long typed title
    // still fits). The same bound holds for local edits, imports and
    // merges, so that what one device stores every other accepts.
    static constexpr size_t kMinTextLimit = 65536;
    size_t textLimit() const;
    // A new String: `text` cut to textLimit() at a character boundary (a
    // surrogate pair is never split); null when it fits or this is not a
    // varchar column. Says on standard error, once per column, that a text
    // was cut.
    ZFoundation::String* fittedText(const ZFoundation::String* text) const;

    // A new String: "`name` type NOT NULL UNIQUE DEFAULT ..." as it goes into
    // CREATE TABLE; null when the name is not a plain identifier.
    ZFoundation::String* definition() const;

    static int32_t typeForWord(const ZFoundation::String* word);

    uint64_t hash() const override;
    bool isEqual(const ZFoundation::Object* other) const override;

private:
    ZFoundation::ObjPtr<ZFoundation::String> _name;
    int32_t _type = Other;
    int32_t _length = 1;
    bool _notNull = true;
    bool _unique = false;
    ZFoundation::ObjPtr<ZFoundation::Object> _defaultValue;
};

} // namespace ZDatabase
