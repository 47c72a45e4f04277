/*
 * Turns SQL text and a list of numbers into a statement with bound values, and runs such
 * statements for a single number or object. The result helpers read just the first row, so the
 * statement's own ordering decides which row answers.
 */
#include "Model/ModelQueries.h"

#include "Database/DBBindable.h"
#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/QueryResult.h"
#include "Foundation/Array.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace ModelQueries {

ZDatabase::DBStatement statement(const char* sql, const ZDatabase::Entity* table, std::initializer_list<Number> numbers)
{
    // With a table, the text is a format string and the name is filled in; without one it is taken
    // as it stands.
    ObjPtr<ZFoundation::String> text =
        adopt(table ? new ZFoundation::String(sql, table->tableName()) : ZFoundation::String::fromUTF8(sql));
    ZDatabase::DBStatement::Bindings bindings;
    for (const Number& number : numbers) {
        // Integers and doubles stay separate, so a large row id is not rounded by passing through
        // a double.
        auto value = adopt(number.isDouble ? new ZFoundation::Value(number.real) : new ZFoundation::Value(number.integer));
        bindings.append(adopt((new ZDatabase::BindableValueAdapter())->setValue(value.get())).get());
    }
    ZDatabase::DBStatement result;
    result.init(text.get(), bindings);
    return result;
}

double doubleResult(ZDatabase::Database* database, const ZDatabase::DBStatement& statement)
{
    if (!database)
        return 0;
    auto result = adopt(database->execute(statement));
    // A stored 0 and a missing row look the same to the caller. The adopted result is released on
    // return.
    return result && result->step() ? result->doubleColumn(0) : 0;
}

int64_t integerResult(ZDatabase::Database* database, const ZDatabase::DBStatement& statement)
{
    if (!database)
        return 0;
    auto result = adopt(database->execute(statement));
    return result && result->step() ? result->longLongColumn(0) : 0;
}

ZDatabase::DBObject* firstObject(ZDatabase::Database* database, ZDatabase::Entity* entity,
                                 const ZDatabase::DBStatement& statement)
{
    if (!database || !entity)
        return nullptr;
    auto objects = adopt(database->objectsForStatement(entity, statement, nullptr, nullptr));
    // No match gives null, as does a failed fetch.
    if (!objects || objects->count() == 0)
        return nullptr;
    // The database's cache keeps the object once the Array is gone.
    return static_cast<ZDatabase::DBObject*>(objects->objectAtIndex(0));
}

} // namespace ModelQueries
