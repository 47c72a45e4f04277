#pragma once
// Names that go into SQL text: table, column and index names from the model
// description. Only plain identifiers are accepted, so none can carry SQL.

#include <string>
#include <string_view>

namespace ZFoundation {
class String;
}

namespace ZDatabase {

// [A-Za-z_][A-Za-z0-9_]*
bool isSQLIdentifier(std::u16string_view name);
bool isSQLIdentifier(const ZFoundation::String* name);
// One identifier or several joined by commas (spaces around them allowed):
// the column text of an index.
bool isSQLIdentifierList(std::u16string_view text);

// The identifier in backquotes, which SQLite never reads as a literal.
std::u16string quotedIdentifier(std::u16string_view name);

} // namespace ZDatabase
