#include "Database/NameSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ZDatabase::NameSlots;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using ZFoundation::String;

namespace {

// Few names are scanned, more are indexed: both number names in the order
// added and find them by the String added, by another String of the same
// text, and not at all for other text.
TEST(NameSlots, FindsNamesByAddressOrText)
{
    for (int count : {3, 8, 9, 40}) {
        NameSlots slots;
        std::vector<ObjPtr<String>> added;
        for (int i = 0; i < count; ++i) {
            added.push_back(adopt(new String(("column" + std::to_string(i)).c_str())));
            EXPECT_EQ(slots.add(added.back().get()), i) << count;
        }
        EXPECT_EQ(slots.count(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            auto same = adopt(new String(("column" + std::to_string(i)).c_str()));
            EXPECT_EQ(slots.indexOf(added[i].get()), i) << count;
            EXPECT_EQ(slots.indexOf(same.get()), i) << count;
            EXPECT_EQ(slots.add(same.get()), i) << count;
            EXPECT_EQ(slots.name(i), added[i].get());
        }
        EXPECT_EQ(slots.count(), static_cast<size_t>(count));
        EXPECT_EQ(slots.indexOf(adopt(new String("column")).get()), NameSlots::kNone) << count;
        EXPECT_EQ(slots.indexOf(nullptr), NameSlots::kNone);
        EXPECT_EQ(slots.add(nullptr), NameSlots::kNone);
    }
}

} // namespace
