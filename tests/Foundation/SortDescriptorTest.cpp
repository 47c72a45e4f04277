/*
 * Checks how a list of sort descriptors orders two objects, and how a key-value descriptor fetches
 * the value it sorts by. The first part compares small dictionaries through compareObjects and
 * looks only at the sign of the result. The second part sends different kinds of object through
 * one descriptor in mixed order, so that anything remembered from an earlier read would surface as
 * a wrong value.
 */
#include "Foundation/Dictionary.h"
#include "Foundation/DictionaryUniversalStorageAdapter.h"
#include "Foundation/KVCSortDescriptor.h"
#include "Foundation/SortDescriptor.h"

#include "support/KeySortDescriptor.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

using namespace ZFoundation;
using namespace QuilloryTest;

namespace {

// A key left out of the list is simply absent from the dictionary, which is how the cases below
// get a null sort value.
ObjPtr<Dictionary> row(std::initializer_list<std::pair<const char*, int>> values)
{
    auto d = adopt(new Dictionary());
    for (auto [k, v] : values)
        d->setObjectForKey(str(k).get(), num(v).get());
    return d;
}

// Gives 1, 0 or -1, so the cases do not depend on the size of a comparison result.
int sign(int v) { return (v > 0) - (v < 0); }

} // namespace

TEST(SortDescriptor, CompareObjects)
{
    // The second argument is true for descending order.
    KeySortDescriptor upA("a", false), downA("a", true), upB("b", false);
    auto one = row({{"a", 1}, {"b", 5}});
    auto two = row({{"a", 2}, {"b", 5}});
    auto oneB9 = row({{"a", 1}, {"b", 9}});
    auto noA = row({{"b", 5}});

    struct Case {
        const char* name;
        std::vector<const SortDescriptor*> descriptors;
        Dictionary *a, *b;
        int expected;
    };
    // Descending order flips the place of nulls along with the values. In "first ties, second
    // decides" both rows have 1 for a, so b decides: 9 against 5 gives 1.
    const Case cases[] = {
        {"no descriptors tie", {}, one.get(), two.get(), 0},
        {"ascending", {&upA}, one.get(), two.get(), -1},
        {"descending 1 vs 2 is positive", {&downA}, one.get(), two.get(), 1},
        {"ascending null first", {&upA}, noA.get(), one.get(), -1},
        {"ascending null first (b null)", {&upA}, one.get(), noA.get(), 1},
        {"descending null last", {&downA}, noA.get(), one.get(), 1},
        {"descending null last (b null)", {&downA}, one.get(), noA.get(), -1},
        {"both null go on to the next", {&upA, &upB}, noA.get(), noA.get(), 0},
        {"first ties, second decides", {&upA, &upB}, oneB9.get(), one.get(), 1},
        {"first decides", {&downA, &upB}, one.get(), two.get(), 1},
    };
    for (const Case& c : cases) {
        SortDescriptors descriptors;
        // The order of appending is the order of priority.
        for (auto* d : c.descriptors)
            descriptors.append(d);
        EXPECT_EQ(sign(SortDescriptor::compareObjects(c.a, c.b, descriptors)), c.expected) << c.name;
    }
}

namespace {

// Objects that store values, the storage at two different offsets.
class Stored : public Object, public DictionaryUniversalStorageAdapter {
public:
    explicit Stored(Dictionary* values) : DictionaryUniversalStorageAdapter(values) {}
    const FoundationClass* getClass() const override
    {
        static AbstractClass cls("Stored", nullptr);
        return &cls;
    }
};

// Placed between the two other bases of StoredFurther, this pushes the storage to a larger offset
// than in Stored. A pointer adjustment worked out for one class would therefore be wrong for the
// other.
struct Padding {
    virtual ~Padding() = default;
    double room[3] = {};
};

class StoredFurther : public Object, public Padding, public DictionaryUniversalStorageAdapter {
public:
    explicit StoredFurther(Dictionary* values) : DictionaryUniversalStorageAdapter(values) {}
    const FoundationClass* getClass() const override
    {
        static AbstractClass cls("StoredFurther", nullptr);
        return &cls;
    }
};

} // namespace

// Values read in turns from dictionaries, storages of two layouts and
// objects that are neither: each read answers its own object's value.
TEST(KVCSortDescriptor, ReadsEachObjectsOwnValueWhateverWasReadBefore)
{
    KVCSortDescriptor byA("a");
    auto dictionary = row({{"a", 1}});
    auto stored = adopt(new Stored(row({{"a", 2}}).get()));
    auto other = adopt(new Stored(row({{"a", 3}}).get()));
    auto further = adopt(new StoredFurther(row({{"a", 4}}).get()));
    auto neither = str("a");
    // Switches between two objects of one class, the two layouts, a dictionary, a string and null,
    // returning to earlier kinds after others have intervened.
    const std::pair<Object*, int> reads[] = {
        {stored.get(), 2}, {other.get(), 3}, {further.get(), 4}, {stored.get(), 2}, {dictionary.get(), 1},
        {further.get(), 4}, {neither.get(), 0}, {other.get(), 3}, {nullptr, 0}, {further.get(), 4},
    };
    int step = 0;
    for (auto [object, expected] : reads) {
        // The string and the null object yield no Value and count as 0, a number that none of the
        // rows stores.
        auto* value = dynamic_cast<Value*>(byA.valueForObject(object));
        EXPECT_EQ(value ? int(value->longLongValue()) : 0, expected) << "read " << step++;
    }
}
