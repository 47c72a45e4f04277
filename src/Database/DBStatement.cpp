/*
 * Pairs SQL text with the values for its placeholders and passes those values to a prepared SQLite
 * statement. The map form of initInsert flattens its map and calls the list form, which builds
 * names, placeholders and bindings in one loop so that their positions agree. bind depends on that
 * agreement.
 */
#include "Database/DBStatement.h"

#include "Database/SQLIdentifier.h"

#include <sqlite3.h>

namespace ZDatabase {

using namespace ZFoundation;

DBStatement& DBStatement::operator=(const DBStatement& other)
{
    if (this != &other) {
        _text = other._text;
        _bindings = other._bindings;
    }
    return *this;
}

void DBStatement::init(String* text, const Bindings& bindings)
{
    _text = text;
    _bindings = bindings;
}

bool DBStatement::initInsert(const String* table, const BindingsByColumn& bindings)
{
    std::vector<Column> columns;
    // Held through the nested call, since columns keeps plain pointers taken from the map.
    std::lock_guard lock(bindings.mutex());
    for (auto& entry : bindings.entries())
        columns.emplace_back(entry.key(), entry.value());
    return initInsert(table, columns);
}

bool DBStatement::initInsert(const String* table, const std::vector<Column>& columns)
{
    // Cleared first, so a rejected name leaves no text from an earlier use.
    _text.reset();
    _bindings.removeAll();
    if (!isSQLIdentifier(table))
        return false;
    std::u16string names;
    std::u16string placeholders;
    Bindings ordered;
    for (const auto& [name, binding] : columns) {
        if (!isSQLIdentifier(name))
            return false;
        if (!names.empty()) {
            names += u", ";
            placeholders += u", ";
        }
        names += quotedIdentifier(name->text());
        placeholders += u'?';
        ordered.append(binding);
    }
    std::u16string sql = u"INSERT INTO " + quotedIdentifier(table->text()) + u" (" + names + u") VALUES (" + placeholders + u");";
    init(adopt(new String(std::move(sql))).get(), ordered);
    return true;
}

bool DBStatement::bind(sqlite3_stmt* statement) const
{
    size_t count = _bindings.count();
    // SQLite treats an unbound parameter as NULL, so a missing value would otherwise be stored
    // silently.
    if (static_cast<int>(count) != sqlite3_bind_parameter_count(statement))
        return false;
    for (size_t i = 0; i < count; ++i) {
        const DBBindable* binding = _bindings[i];
        // A null entry stands for SQL NULL.
        int rc = binding ? binding->bind(statement, static_cast<int>(i) + 1)
                         : sqlite3_bind_null(statement, static_cast<int>(i) + 1);
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace ZDatabase
