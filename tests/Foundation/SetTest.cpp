/*
 * Exercises the set's ownership rules, its bucket bookkeeping and its membership operations.
 * Ownership is watched through Token, whose destruction bumps a global counter, and buckets are
 * made predictable by integer members. Objects the tests own sit in adopt() wrappers, while
 * popObject() returns a raw pointer that the test has to release itself.
 */
#include "Foundation/Array.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"

#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZFoundation;
using QuilloryTest::num;
using QuilloryTest::str;

namespace {

int g_tokensFreed = 0;
class Token : public Object {
    ZF_CLASS(Token)
protected:
    // Runs when the last reference goes, so the counter tells exactly when the token dies.
    void free() override
    {
        ++g_tokensFreed;
        Object::free();
    }
};
ZF_DEFINE_ROOT_CLASS(Token)

int32_t intOf(Object* o) { return static_cast<Value*>(o)->intValue(); }
} // namespace

TEST(Set, PopOfTheOnlyMemberHandsOverTheSetsReference)
{
    g_tokensFreed = 0;
    auto set = adopt(new Set());
    auto* token = new Token();
    set->addObject(token);
    // From here the set holds the only reference. A pop that released it would free the token and
    // leave popped dangling.
    token->release();

    Object* popped = set->popObject();
    EXPECT_EQ(popped, token);
    EXPECT_TRUE(set->isEmpty());
    EXPECT_EQ(set->bucketsRange(), (TRange{TRange::kNotFound, 0}));
    EXPECT_EQ(g_tokensFreed, 0);
    popped->release();
    EXPECT_EQ(g_tokensFreed, 1);

    EXPECT_EQ(set->popObject(), nullptr);
    EXPECT_EQ(set->anyObject(), nullptr);
}

TEST(Set, PopTakesTheNewestMemberOfTheLastBucketAndShrinksTheRange)
{
    // Ten buckets; integers hash as themselves: 3 and 13 share bucket 3.
    auto set = adopt(new Set(uint64_t(10)));
    for (int v : {3, 13, 7, 5})
        set->addObject(num(v).get());
    // Buckets 3, 5 and 7 are occupied, so the range starts at 3 and spans five buckets, 3 to 7.
    EXPECT_EQ(set->bucketsRange(), (TRange{3, 5}));
    EXPECT_EQ(intOf(set->anyObject()), 7);

    std::vector<int32_t> order;
    std::vector<TRange> ranges;
    while (Object* o = set->popObject()) {
        order.push_back(intOf(o));
        ranges.push_back(set->bucketsRange());
        o->release();
    }
    EXPECT_EQ(order, (std::vector<int32_t>{7, 5, 13, 3}));
    // Popping 7 leaves buckets 3 to 5, and popping 5 leaves bucket 3 alone. Popping 13 changes
    // nothing because 3 still sits in that bucket.
    EXPECT_EQ(ranges, (std::vector<TRange>{{3, 3}, {3, 1}, {3, 1}, {TRange::kNotFound, 0}}));
}

TEST(Set, MembershipOperations)
{
    auto a = adopt(new Set({num(1).get(), num(2).get(), num(3).get()}));
    auto b = adopt(new Set(uint64_t(7)));
    for (int v : {3, 2, 1})
        b->addObject(num(v).get());
    auto empty = adopt(new Set());

    // Equal members, different bucket counts.
    EXPECT_TRUE(a->isEqualToSet(b.get()));
    EXPECT_FALSE(a->isEqual(b.get()));

    EXPECT_FALSE(empty->intersectsSet(a.get()));
    EXPECT_FALSE(a->intersectsSet(empty.get()));
    EXPECT_TRUE(a->intersectsSet(adopt(new Set(num(3).get())).get()));

    auto self = adopt(a->intersection(a.get()));
    EXPECT_TRUE(self->isEqualToSet(a.get()));
    auto some = adopt(a->intersection(adopt(new Set({num(2).get(), num(9).get()})).get()));
    EXPECT_TRUE(some->isEqualToSet(adopt(new Set(num(2).get())).get()));

    // A separate object equal to a member already there, so the count stays at 3.
    a->addObject(num(2).get());
    EXPECT_EQ(a->count(), 3u);

    a->minusSet(adopt(new Set({num(1).get(), num(8).get()})).get());
    EXPECT_TRUE(a->isEqualToSet(adopt(new Set({num(2).get(), num(3).get()})).get()));
    // The set is both the source and the target here, so members vanish from the very set being
    // subtracted.
    a->minusSet(a.get());
    EXPECT_TRUE(a->isEmpty());

    auto copy = adopt(b->copy());
    EXPECT_TRUE(copy->isEqualToSet(b.get()));
}

TEST(Set, BuiltFromArraysAndIteratorsAndIteratorsKeepTheSetAlive)
{
    auto array = adopt(new Array());
    for (int v : {4, 5, 4})
        array->addObject(num(v).get());
    auto fromArray = adopt(new Set(array.get()));
    EXPECT_EQ(fromArray->count(), 2u);

    Array::Iterator arrayIt(array.get());
    auto fromIterator = adopt(new Set(static_cast<GenericIterator<Object*>&>(arrayIt)));
    EXPECT_TRUE(fromIterator->isEqualToSet(fromArray.get()));

    Set::Iterator<Value> it(fromArray.get());
    // The iterator now has to keep the set alive by itself, or the loop below would walk freed
    // memory.
    fromArray.reset();
    int32_t sum = 0;
    it.reset();
    while (it.next())
        sum += it.current()->intValue();
    EXPECT_EQ(sum, 9);
}
