/*
 * Describes one table column: builds its part of CREATE TABLE, bounds its texts and compares it
 * with another column. One word table serves both directions: init() turns the model's type word
 * into a number, and definition() turns that number back into SQL. The type also decides how the
 * default is parsed, written and compared, so it has to be set before the default.
 */
#include "Database/Column.h"

#include "Database/SQLIdentifier.h"
#include "Foundation/Value.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_ROOT_CLASS(Column)

namespace {
// A new type needs a row here, or its word reads as Other and its definition carries no SQL type.
struct TypeWord {
    const char16_t* word;
    int32_t type;
    const char16_t* sql;
};
// In the order the reader compares them.
constexpr TypeWord kTypeWords[] = {
    {u"varchar", Column::Varchar, u"varchar"}, {u"bool", Column::Bool, u"bool"},
    {u"int", Column::Int, u"int"},             {u"double", Column::Double, u"double"},
    {u"decimal", Column::Decimal, u"decimal"}, {u"blob", Column::Blob, u"blob"},
};

const char16_t* sqlTypeWord(int32_t type)
{
    for (const auto& t : kTypeWords)
        if (t.type == type)
            return t.sql;
    return nullptr;
}

// The caller owns the result. A null result means that definition() writes no DEFAULT clause.
Object* defaultForType(int32_t type, const String* text)
{
    if (!text)
        return nullptr;
    switch (type) {
    case Column::Varchar:
        return text->copy();
    case Column::Int:
        return new Value(text->intValue());
    case Column::Bool:
        return new Value(text->isTrue());
    case Column::Double:
    case Column::Decimal:
        return new Value(text->doubleValue());
    default:
        return nullptr;
    }
}

bool sameDefault(const Object* a, const Object* b)
{
    if (!a || !b)
        return a == b;
    return a->isEqual(b);
}
} // namespace

size_t Column::textLimit() const
{
    // Length 255 gives 1020, so the floor of 65536 applies; length 20000 gives 80000. A negative
    // length counts as 0, and widening before the multiplication keeps a large length from
    // overflowing 32 bits.
    return std::max<size_t>(4 * static_cast<size_t>(std::max(_length, 0)), kMinTextLimit);
}

String* Column::fittedText(const String* text) const
{
    const size_t limit = textLimit();
    if (_type != Varchar || !text || text->length() <= limit)
        return nullptr;
    const std::u16string& units = text->text();
    size_t cut = limit;
    // A high surrogate as the last kept unit would stand alone.
    if (cut > 0 && units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF)
        --cut;
    // Shared by all columns and threads, hence the lock; the name is the key that keeps a repeated
    // cut from being reported again.
    static std::mutex reportedMutex;
    static std::set<std::u16string> reported;
    {
        std::lock_guard lock(reportedMutex);
        if (reported.insert(_name ? _name->text() : std::u16string()).second)
            std::fprintf(stderr, "A text of %zu characters for \"%s\" was cut to %zu, the longest it takes\n",
                         units.size(), _name ? _name->utf8String() : "", cut);
    }
    return new String(units.substr(0, cut));
}

int32_t Column::typeForWord(const String* word)
{
    if (!word)
        return Other;
    // The match is exact, case included: "INT" gives Other.
    for (const auto& t : kTypeWords)
        if (word->text() == t.word)
            return t.type;
    return Other;
}

Column* Column::init(String* name, const String* typeWord, const String* defaultText, bool notNull, bool unique,
                     int32_t length)
{
    _name = name;
    _type = typeForWord(typeWord);
    _notNull = notNull;
    _unique = unique;
    _length = length;
    // Parsed by _type, which must already be set; adopt takes over the new reference.
    _defaultValue = adopt(defaultForType(_type, defaultText));
    return this;
}

Column* Column::initWithType(String* name, int32_t type)
{
    // The other fields keep their initial values, so a Varchar made this way is defined as
    // varchar(1) NOT NULL.
    _name = name;
    _type = type;
    return this;
}

String* Column::definition() const
{
    // The name goes into the SQL text itself and cannot be bound as a parameter, so it is checked
    // first.
    if (!isSQLIdentifier(_name.get()))
        return nullptr;
    std::u16string sql = quotedIdentifier(_name->text()) + u' ';
    if (const char16_t* word = sqlTypeWord(_type)) {
        sql += word;
        if (_type == Varchar || _type == Blob)
            sql += formatText("(%d)", _length);
    }
    if (_notNull)
        sql += u" NOT NULL";
    if (_unique)
        sql += u" UNIQUE";
    if (_defaultValue) {
        if (_type == Varchar) {
            std::u16string text = static_cast<const String*>(_defaultValue.get())->text();
            sql += u" DEFAULT '";
            for (char16_t c : text) {
                // Doubling the quote keeps it inside the literal: it's becomes 'it''s'.
                if (c == u'\'')
                    sql += u'\'';
                sql += c;
            }
            sql += u'\'';
        } else {
            sql += u" DEFAULT " + _defaultValue->description();
        }
    }
    return new String(std::move(sql));
}

uint64_t Column::hash() const { return _name ? _name->hash() : 0; }

// The name counts too, so that equality agrees with the hash.
bool Column::isEqual(const Object* other) const
{
    auto* c = dynamic_cast<const Column*>(other);
    if (!c)
        return false;
    if (c == this)
        return true;
    // Two columns without a name count as equally named.
    bool sameName = _name ? _name->isEqual(c->_name.get()) : !c->_name;
    return sameName && _type == c->_type && _length == c->_length && _notNull == c->_notNull &&
           _unique == c->_unique && sameDefault(_defaultValue.get(), c->_defaultValue.get());
}

} // namespace ZDatabase
