/*
 * Builds the SQL text of a one-row statement from its kind, table and names, and binds its values
 * by position. The lists are filled after reset; makeText and bind then walk them in the same
 * order, columns before conditions, and that shared order is what ties a value to its placeholder.
 * RowStatementTexts keeps the texts by shape, so statements differing only in values reuse one
 * string. The statement method offers the same content as a DBStatement with binding objects.
 */
#include "Database/RowStatement.h"

#include "Database/DBBindable.h"
#include "Database/DBObject.h"
#include "Database/DBStatement.h"
#include "Database/SQLIdentifier.h"

#include <sqlite3.h>

namespace ZDatabase {

using namespace ZFoundation;

// Clears all four lists together, since names and values are matched by index. Clearing a vector
// keeps its capacity, so a reused statement can be refilled without allocating again.
void RowStatement::reset(Kind kind, const String* table)
{
    _kind = kind;
    _table = table;
    _columns.clear();
    _conditions.clear();
    _values.clear();
    _conditionIDs.clear();
}

void RowStatement::reserve(size_t columns)
{
    _columns.reserve(columns);
    _values.reserve(columns);
}

// Name and value are pushed as a pair: the value at index i belongs to the column at index i and
// becomes parameter i + 1. Names are not checked here; makeText rejects a bad one.
void RowStatement::addColumn(const String* name, Item value)
{
    _columns.emplace_back(name);
    _values.push_back(std::move(value));
}

void RowStatement::addCondition(const String* name, int64_t id)
{
    _conditions.emplace_back(name);
    _conditionIDs.push_back(id);
}

String* RowStatement::makeText() const
{
    // Names go into the SQL as text and cannot be bound as parameters, so the table and each name
    // used must pass isSQLIdentifier.
    if (_kind == Kind::None || !isSQLIdentifier(_table.get()))
        return nullptr;
    // Appends each quoted name plus its suffix, with the separator before all but the first. It
    // stops at the first rejected name, leaving a partial string that the callers drop.
    auto joined = [](const auto& names, const char16_t* item, const char16_t* separator, std::u16string& out) {
        for (const auto& name : names) {
            if (!isSQLIdentifier(name.get()))
                return false;
            if (!out.empty())
                out += separator;
            out += quotedIdentifier(name->text()) + item;
        }
        return true;
    };
    std::u16string table = quotedIdentifier(_table->text());
    std::u16string condition;
    // Update, Delete and Select need at least one condition; without a WHERE clause they would
    // apply to the whole table.
    if (_kind != Kind::Insert && (_conditions.empty() || !joined(_conditions, u" = ?", u" AND ", condition)))
        return nullptr;
    std::u16string sql;
    switch (_kind) {
    case Kind::Insert: {
        std::u16string names;
        if (!joined(_columns, u"", u", ", names))
            return nullptr;
        std::u16string placeholders;
        // One placeholder per column: three columns give "?, ?, ?".
        for (size_t i = 0; i < _columns.size(); ++i)
            placeholders += i ? u", ?" : u"?";
        sql = u"INSERT INTO " + table + u" (" + names + u") VALUES (" + placeholders + u");";
        break;
    }
    case Kind::Update: {
        std::u16string items;
        if (_columns.empty() || !joined(_columns, u" = ?", u", ", items))
            return nullptr;
        // With columns a and b and condition c this reads, quoting aside, UPDATE t SET a = ?, b =
        // ? WHERE c = ?; so the condition is parameter 3.
        sql = u"UPDATE " + table + u" SET " + items + u" WHERE " + condition + u";";
        break;
    }
    case Kind::Delete:
        sql = u"DELETE FROM " + table + u" WHERE " + condition + u";";
        break;
    default:
        // Columns play no part in Delete or Select, so any added value would make the count in
        // bind differ. The alias fixes the name of the first result column, which SQLite does not
        // promise without AS.
        sql = u"SELECT rowid AS rowid, * FROM " + table + u" WHERE " + condition + u";";
        break;
    }
    return new String(std::move(sql));
}

namespace {
int bindItem(sqlite3_stmt* statement, int index, const RowStatement::Item& item)
{
    using Type = RowStatement::Item::Type;
    switch (item.type) {
    case Type::Text:
        return bindString(statement, index, static_cast<const String*>(item.object.get()));
    case Type::Number:
        return bindValue(statement, index, static_cast<const Value*>(item.object.get()));
    case Type::ID:
        return sqlite3_bind_int64(statement, index, item.id);
    // The row id is read at bind time, not when the item was made, so an id the row gained in
    // between is the one written.
    case Type::Row:
        return item.object ? sqlite3_bind_int64(statement, index, static_cast<const DBObject*>(item.object.get())->boundRowid())
                           : sqlite3_bind_null(statement, index);
    case Type::Bindable:
        return item.object ? static_cast<const DBBindable*>(item.object.get())->bind(statement, index)
                           : sqlite3_bind_null(statement, index);
    default:
        return sqlite3_bind_null(statement, index);
    }
}

// The counterpart of bindItem: it wraps the item in a binding object instead of binding it at
// once. A new adapter is adopted, so the returned pointer takes over its first reference.
ObjPtr<const DBBindable> bindingOf(const RowStatement::Item& item)
{
    using Type = RowStatement::Item::Type;
    auto* object = const_cast<Object*>(item.object.get());
    switch (item.type) {
    case Type::Text:
        return adopt<const DBBindable>((new BindableStringAdapter())->setString(static_cast<String*>(object)));
    case Type::Number:
        return adopt<const DBBindable>((new BindableValueAdapter())->setValue(static_cast<Value*>(object)));
    case Type::ID:
        return adopt<const DBBindable>((new BindableObjectIDAdapter())->setID(item.id));
    case Type::Row:
        return adopt<const DBBindable>((new BindableDBObjectIDAdapter())->setObject(static_cast<DBObject*>(object)));
    case Type::Bindable:
        // Not adopted, because no new object was made here and the item keeps its own reference.
        return static_cast<const DBBindable*>(object);
    default:
        return adopt<const DBBindable>(new BindableNullAdapter());
    }
}
} // namespace

bool RowStatement::bind(sqlite3_stmt* statement) const
{
    size_t count = _values.size();
    // Checked before anything is bound, so a statement prepared from a shape with another
    // parameter count is refused untouched. A failure further down leaves the earlier parameters
    // bound.
    if (static_cast<int>(count + _conditionIDs.size()) != sqlite3_bind_parameter_count(statement))
        return false;
    for (size_t i = 0; i < count; ++i)
        if (bindItem(statement, static_cast<int>(i) + 1, _values[i]) != SQLITE_OK)
            return false;
    // Condition ids follow the column values: with two columns, the first condition is parameter
    // 3.
    for (size_t i = 0; i < _conditionIDs.size(); ++i)
        if (sqlite3_bind_int64(statement, static_cast<int>(count + i) + 1, _conditionIDs[i]) != SQLITE_OK)
            return false;
    return true;
}

bool RowStatement::bindColumn(sqlite3_stmt* statement, size_t i) const
{
    return i < _values.size() && bindItem(statement, static_cast<int>(i) + 1, _values[i]) == SQLITE_OK;
}

DBStatement RowStatement::statement() const
{
    DBStatement statement;
    // A null text yields a default DBStatement that was never given init.
    auto text = adopt(makeText());
    if (!text)
        return statement;
    DBStatement::Bindings bindings;
    for (const Item& item : _values)
        bindings.append(bindingOf(item).get());
    for (int64_t id : _conditionIDs)
        bindings.append(adopt<const DBBindable>((new BindableObjectIDAdapter())->setID(id)).get());
    statement.init(text.get(), bindings);
    return statement;
}

// Texts by shape

uint64_t RowStatementTexts::hashOf(const RowStatement& statement)
{
    // Values are left out of the hash, so rows of one shape meet in one entry. The null mixed
    // between the lists marks where columns end and conditions begin.
    uint64_t hash = static_cast<uint64_t>(statement._kind) + 1;
    auto mix = [&](const String* name) { hash = (hash ^ (name ? name->hash() : 0x9e3779b97f4a7c15ull)) * 0x100000001b3ull; };
    mix(statement._table.get());
    for (const auto& name : statement._columns)
        mix(name.get());
    mix(nullptr);
    for (const auto& name : statement._conditions)
        mix(name.get());
    return hash;
}

bool RowStatementTexts::matches(const Entry& entry, const RowStatement& statement)
{
    // The extra two names are the table and the null separator. Equal sizes also keep every index
    // below in range.
    if (entry.kind != statement._kind ||
        entry.names.size() != statement._columns.size() + statement._conditions.size() + 2)
        return false;
    auto same = [](const String* a, const String* b) { return a == b || (a && b && a->isEqual(b)); };
    size_t i = 0;
    if (!same(entry.names[i++].get(), statement._table.get()))
        return false;
    for (const auto& name : statement._columns)
        if (!same(entry.names[i++].get(), name.get()))
            return false;
    // The separator must sit at the same place: columns a, b without conditions and column a with
    // condition b have equally many names, but differ here.
    if (entry.names[i++])
        return false;
    for (const auto& name : statement._conditions)
        if (!same(entry.names[i++].get(), name.get()))
            return false;
    return true;
}

const String* RowStatementTexts::textFor(const RowStatement& statement)
{
    uint64_t hash = hashOf(statement);
    // Different shapes may share a hash, so each candidate is compared name by name.
    auto [begin, end] = _texts.equal_range(hash);
    for (auto it = begin; it != end; ++it)
        if (matches(it->second, statement))
            return it->second.text.get();
    // Emptying the cache drops its references to the texts handed out before, so a borrowed text
    // must not be kept across a later textFor call.
    if (_texts.size() >= kCapacity)
        _texts.clear();
    // A null text is stored too, so a refused shape is not built again while its entry remains.
    Entry entry{statement._kind, {}, adopt(statement.makeText())};
    entry.names.reserve(statement._columns.size() + statement._conditions.size() + 2);
    entry.names.push_back(statement._table);
    entry.names.insert(entry.names.end(), statement._columns.begin(), statement._columns.end());
    entry.names.emplace_back();
    entry.names.insert(entry.names.end(), statement._conditions.begin(), statement._conditions.end());
    return _texts.emplace(hash, std::move(entry))->second.text.get();
}

} // namespace ZDatabase
