#pragma once
// Element and attribute names of model descriptions, and the fixed names of
// the database file's own table and columns.

namespace ZFoundation {
class String;
}

namespace ZDatabase::Keys {

inline constexpr const char* kEntity = "entity";
inline constexpr const char* kColumn = "column";
inline constexpr const char* kIndex = "index";
inline constexpr const char* kUID = "uid";
inline constexpr const char* kComponent = "component";
inline constexpr const char* kRelationship = "relationship";
inline constexpr const char* kTable = "table";
inline constexpr const char* kClass = "class";
inline constexpr const char* kName = "name";
inline constexpr const char* kType = "type";
inline constexpr const char* kNotNull = "notnull";
inline constexpr const char* kDefault = "default";
inline constexpr const char* kUnique = "unique";
inline constexpr const char* kLength = "length";
inline constexpr const char* kVersion = "version";
inline constexpr const char* kReference = "reference";
inline constexpr const char* kEvent = "event";
inline constexpr const char* kAction = "action";
inline constexpr const char* kDelete = "delete";
inline constexpr const char* kUpdate = "update";
inline constexpr const char* kCascade = "cascade";
inline constexpr const char* kNullify = "nullify";
inline constexpr const char* kSource = "source";
inline constexpr const char* kTarget = "target";
// The resource type of model descriptions.
inline constexpr const char* kModelResourceType = "model";

// Shared Strings, made on first use and never freed.
ZFoundation::String* id();
ZFoundation::String* infoTable();
ZFoundation::String* infoKey();
ZFoundation::String* infoValue();
ZFoundation::String* modelVersion();

} // namespace ZDatabase::Keys
