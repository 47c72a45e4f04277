/*
 * Checks that Dictionary goes by the content of its keys and values, not by object identity, and
 * that the storage adapter turns typed values into objects and back. The adapter works on the
 * dictionary it is given, so what its setters write can be looked up there directly. Retain counts
 * show who owns what: an entry holds one reference, and the test's own pointer another.
 */
#include "Foundation/Dictionary.h"
#include "Foundation/DictionaryUniversalStorageAdapter.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"

#include "support/TestObjects.h"

#include <gtest/gtest.h>

using namespace ZFoundation;
using QuilloryTest::num;
using QuilloryTest::str;


TEST(Dictionary, EqualKeysShareOneEntryKeepingTheFirstKeyObject)
{
    auto d = adopt(new Dictionary());
    auto k1 = str("key");
    auto k2 = str("key");
    d->setObjectForKey(k1.get(), num(1).get());
    d->setObjectForKey(k2.get(), num(2).get());
    EXPECT_EQ(d->count(), 1u);
    EXPECT_TRUE(d->objectForKey(k1.get())->isEqual(num(2).get()));
    // Setting under an equal key replaces the value and keeps the key object already there. k2 is
    // just compared, so its count stays 1, and removing through k2 lets go of k1.
    for (const auto& e : d->entries())
        EXPECT_EQ(e.key(), k1.get());
    EXPECT_EQ(k2->retainCount(), 1);

    d->removeObjectForKey(str("absent").get());
    d->removeObjectForKey(k2.get());
    EXPECT_EQ(d->count(), 0u);
    EXPECT_EQ(k1->retainCount(), 1);
}

TEST(Dictionary, ContentEqualityAndHashAgree)
{
    // Filled in different orders and with distinct but equal objects.
    auto a = adopt(new Dictionary());
    auto b = adopt(new Dictionary(4));
    for (int i = 0; i < 20; ++i)
        a->setObjectForKey(num(i).get(), str("v").get());
    for (int i = 19; i >= 0; --i)
        b->setObjectForKey(adopt(new Value(int64_t(i))).get(), str("v").get());

    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_TRUE(b->isEqual(a.get()));
    // Equal dictionaries must hash alike whatever the order of insertion, or one could not be
    // found as a key through the other.
    EXPECT_EQ(a->hash(), b->hash());

    // First the same 20 keys with one value changed, then that value put back and a 21st key
    // added: either difference ends equality.
    b->setObjectForKey(num(7).get(), str("w").get());
    EXPECT_FALSE(a->isEqual(b.get()));
    b->setObjectForKey(num(7).get(), str("v").get());
    b->setObjectForKey(num(99).get(), str("v").get());
    EXPECT_FALSE(a->isEqual(b.get()));

    auto empty1 = adopt(new Dictionary());
    auto empty2 = adopt(new Dictionary());
    EXPECT_TRUE(empty1->isEqual(empty2.get()));
    EXPECT_EQ(empty1->hash(), empty2->hash());
    EXPECT_FALSE(empty1->isEqual(str("x").get()));
}

TEST(Dictionary, DictionariesWorkAsKeysOfOtherDictionaries)
{
    auto k1 = adopt(new Dictionary());
    k1->setObjectForKey(str("a").get(), num(1).get());
    auto k2 = adopt(new Dictionary());
    k2->setObjectForKey(str("a").get(), num(1).get());

    auto outer = adopt(new Dictionary());
    outer->setObjectForKey(k1.get(), str("found").get());
    auto* found = dynamic_cast<String*>(outer->objectForKey(k2.get()));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->isEqualToCString("found"));
}

TEST(DictionaryUniversalStorageAdapter, TypedValuesRoundTrip)
{
    auto d = adopt(new Dictionary());
    DictionaryUniversalStorageAdapter s(d.get());
    auto kBool = str("b"), kInt = str("i"), kLong = str("l"), kDouble = str("d"), kText = str("t");

    s.setBool(kBool.get(), true);
    s.setInt(kInt.get(), -42);
    // 2^40 doesn't fit in 32 bits, so a narrowing step on the way would show.
    s.setLongLong(kLong.get(), int64_t(1) << 40);
    s.setDouble(kDouble.get(), 2.5);
    s.setObject(kText.get(), str("hello").get());

    EXPECT_TRUE(s.boolForKey(kBool.get()));
    EXPECT_EQ(s.intForKey(kInt.get()), -42);
    EXPECT_EQ(s.longLongForKey(kLong.get()), int64_t(1) << 40);
    EXPECT_EQ(s.doubleForKey(kDouble.get()), std::make_pair(true, 2.5));
    ASSERT_NE(s.stringForKey(kText.get()), nullptr);
    EXPECT_TRUE(s.stringForKey(kText.get())->isEqualToCString("hello"));
    // The storage holds the only reference to the values the setters made.
    EXPECT_EQ(d->objectForKey(kInt.get())->retainCount(), 1);
}

TEST(DictionaryUniversalStorageAdapter, MissingOrMistypedValuesReadAsDefaults)
{
    auto d = adopt(new Dictionary());
    DictionaryUniversalStorageAdapter s(d.get());
    auto key = str("k"), missing = str("missing");
    s.setObject(key.get(), str("12.5").get());

    // Text is not parsed as a number, even 12.5; the false flag tells a missing number from a
    // stored 0.0.
    EXPECT_EQ(s.doubleForKey(key.get()), std::make_pair(false, 0.0));
    EXPECT_FALSE(s.boolForKey(missing.get()));
    EXPECT_EQ(s.intForKey(key.get()), 0);
    EXPECT_EQ(s.longLongForKey(missing.get()), 0);
    EXPECT_FALSE(s.hasValue(missing.get()));
    EXPECT_TRUE(s.hasValue(key.get()));

    s.setInt(missing.get(), 3);
    EXPECT_EQ(s.stringForKey(missing.get()), nullptr);

    // Setting null removes the entry, leaving just the 3 stored under the other key.
    s.setObject(key.get(), nullptr);
    EXPECT_FALSE(s.hasValue(key.get()));
    EXPECT_EQ(d->count(), 1u);
}
