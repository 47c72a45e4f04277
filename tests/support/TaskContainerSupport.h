#pragma once
// Reading a task container in tests: the titles of its rows, in order.

#include "Database/DBObject.h"
#include "Foundation/Container.h"
#include "Foundation/String.h"

#include <string>

namespace TaskModelTest {

// "a b c": the rows' titles joined by spaces ("" for no rows).
inline std::string rowTitles(ZFoundation::Container* container)
{
    static ZFoundation::String* titleKey = new ZFoundation::String("title");
    std::string titles;
    for (uint64_t i = 0; i < container->count(); ++i) {
        auto* row = dynamic_cast<ZDatabase::DBObject*>(container->objectAtIndex(i));
        auto* title = row ? dynamic_cast<ZFoundation::String*>(row->objectForKey(titleKey)) : nullptr;
        titles += (titles.empty() ? "" : " ") + (title ? title->utf8() : std::string("?"));
    }
    return titles;
}

} // namespace TaskModelTest
