#pragma once
// Statements of the task model with every value bound: "?" placeholders
// filled, in order, with row ids or doubles (no number is written into SQL
// text, so neither the locale nor printing precision changes a query).
// Table names come from the model description.

#include "Database/DBStatement.h"

#include <cstdint>
#include <initializer_list>

namespace ZDatabase {
class Database;
class DBObject;
class Entity;
} // namespace ZDatabase

namespace ModelQueries {

// One bound number: an integer (row ids) or a double (weights).
struct Number {
    Number(int64_t value) : integer(value), isDouble(false) {}
    Number(double value) : real(value), isDouble(true) {}
    int64_t integer = 0;
    double real = 0;
    bool isDouble;
};

// `sql` with "%@" replaced by the entity's table name (may be null when
// the text names no table) and the numbers bound.
ZDatabase::DBStatement statement(const char* sql, const ZDatabase::Entity* table,
                                 std::initializer_list<Number> numbers);
// Column 0 of the first row; 0 when there is no row, it is NULL, or the
// statement failed.
double doubleResult(ZDatabase::Database* database, const ZDatabase::DBStatement& statement);
int64_t integerResult(ZDatabase::Database* database, const ZDatabase::DBStatement& statement);
// The object of the first row (borrowed; the database caches it), or null.
ZDatabase::DBObject* firstObject(ZDatabase::Database* database, ZDatabase::Entity* entity,
                                 const ZDatabase::DBStatement& statement);

} // namespace ModelQueries
