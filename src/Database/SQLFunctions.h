#pragma once
// The scalar SQL functions the model's queries use: the clock and the local
// calendar, weekday masks, text search by collation and membership in a
// container registered on the database.
//
//   __now()                  seconds since 2001-01-01 UTC
//   __currentDay()           today's local day number
//   __currentTimeOffset()    the second of the local day, from 1
//   __currentWeekday()       1 Monday ... 7 Sunday
//   __matchWeekdays(d, m)    bit d-1 of the mask m; "Wrong weekday" for d <= 0
//   __startOfTheDay(d)       the time at which local day d begins
//   __containsObjectWithUIDInRegisteredContainerForKey(rowid, key)
//                            1 when the container registered under key holds
//                            the row object of rowid; "Container '%s' not found"
//   contains(pattern, text)  ICU string search in the "fr_fr" collation
//   __print(value)           debug builds only: prints "SQLite:> value"

struct sqlite3;

namespace ZDatabase {

class Database;

// Registers every function on the connection; `database` answers the
// container lookups and must outlive the connection.
void registerSQLFunctions(sqlite3* connection, Database* database);

} // namespace ZDatabase
