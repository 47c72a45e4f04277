/*
 * Holds the fixed names of the database file's own table and columns as function-local statics,
 * each built once on first call and shared by its callers.
 */
#include "Database/ModelKeys.h"

#include "Foundation/String.h"

namespace ZDatabase::Keys {

using ZFoundation::ConstString;
using ZFoundation::String;

String* id()
{
    static ConstString s("id");
    return &s;
}
String* infoTable()
{
    static ConstString s("_info");
    return &s;
}
String* infoKey()
{
    static ConstString s("key");
    return &s;
}
String* infoValue()
{
    static ConstString s("value");
    return &s;
}
String* modelVersion()
{
    static ConstString s("model_version");
    return &s;
}

} // namespace ZDatabase::Keys
