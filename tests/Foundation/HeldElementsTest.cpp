// Arrays and sets filled under a hold: elements stay alive while the
// container lives, whatever changes it, and each is released exactly once.

#include "Foundation/Array.h"
#include "Foundation/Set.h"
#include "Foundation/Value.h"

#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace ZFoundation;
using QuilloryTest::num;

namespace {

// Counts the objects freed since it was last set to 0, whether tokens or, further down, keyed
// members. The tests compare it with the exact number of objects they made, so a leak shows as too
// few and an early release as a count that rises too soon.
int g_freed = 0;
class Token : public Object {
    ZF_CLASS(Token)
public:
    explicit Token(int id) : id(id) {}
    int id;

protected:
    // Runs when the last reference is gone, and leaves the rest of the work to the base class.
    void free() override
    {
        ++g_freed;
        Object::free();
    }
};
ZF_DEFINE_ROOT_CLASS(Token)

// `n` tokens owned only by the returned hold, as a graph snapshot owns its
// vertices; `tokens` lists them borrowed.
ObjPtr<Array> tokensInHold(int n, std::vector<Object*>& tokens)
{
    // Every call starts the count anew. A test that makes two holds has to make both before
    // anything is freed, or the earlier count is lost.
    g_freed = 0;
    auto hold = adopt(new Array());
    for (int i = 0; i < n; ++i) {
        auto token = adopt(new Token(i));
        // The hold takes its own reference, and the local one ends with this pass of the loop,
        // which leaves the hold as sole owner.
        hold->addObject(token.get());
        tokens.push_back(token.get());
    }
    return hold;
}

std::vector<int> ids(const Array* array)
{
    std::vector<int> result;
    for (Object* o : *array)
        result.push_back(static_cast<Token*>(o)->id);
    return result;
}

// The values come in the set's iteration order, so comparing two such lists compares the order as
// well as the members.
std::vector<int32_t> values(const Set* set)
{
    std::vector<int32_t> result;
    for (Object* o : *set)
        result.push_back(static_cast<Value*>(o)->intValue());
    return result;
}

} // namespace

TEST(HeldElements, AnArrayKeepsItsElementsThroughEveryChange)
{
    struct Case {
        const char* what;
        std::function<void(Array*, Object* extra)> change;
        std::vector<int> after;
        int freedByChange;
    };
    // freedByChange is what must be gone as soon as the change returns. A removed element is freed
    // then and there, not kept until the array or its hold goes, so "remove one" gives 1 and
    // "remove all" gives 4.
    const std::vector<Case> cases = {
        {"no change", [](Array*, Object*) {}, {0, 1, 2, 3}, 0},
        {"add", [](Array* a, Object* extra) { a->addObject(extra); }, {0, 1, 2, 3, 99}, 0},
        {"add several", [](Array* a, Object* extra) { a->addObjects(&extra, 1); }, {0, 1, 2, 3, 99}, 0},
        {"insert", [](Array* a, Object* extra) { a->insertObjectAtIndex(extra, 1); }, {0, 99, 1, 2, 3}, 0},
        {"remove one", [](Array* a, Object*) { a->removeObjectAtIndex(2); }, {0, 1, 3}, 1},
        {"remove first", [](Array* a, Object*) { a->removeFirstObject(); }, {1, 2, 3}, 1},
        {"remove last", [](Array* a, Object*) { a->removeLastObject(); }, {0, 1, 2}, 1},
        {"remove all", [](Array* a, Object*) { a->removeAllObjects(); }, {}, 4},
        {"sort", [](Array* a, Object*) { a->sort([](Object* x, Object* y) {
             return static_cast<Token*>(x)->id > static_cast<Token*>(y)->id; }); },
         {3, 2, 1, 0}, 0},
        {"added without a hold",
         [](Array* a, Object*) {
             Object* first = a->objectAtIndex(0);
             // With no hold given, nothing else vouches for the object, so the array has to retain
             // it. Token 0 then stands at both ends of the array and must still be freed once.
             a->addObjectsHeldBy(&first, 1, nullptr);
         },
         {0, 1, 2, 3, 0}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Object*> tokens;
        auto hold = tokensInHold(4, tokens);
        auto extra = adopt(new Token(99));
        auto array = adopt(new Array());
        array->addObjectsHeldBy(tokens.data(), tokens.size(), hold.get());
        // The test gives up its own reference to the hold. `tokens` is merely borrowed, so from
        // here on the array is what keeps the four alive.
        hold.reset();
        EXPECT_EQ(g_freed, 0) << c.what;
        c.change(array.get(), extra.get());
        EXPECT_EQ(ids(array.get()), c.after) << c.what;
        EXPECT_EQ(g_freed, c.freedByChange) << c.what;
        array.reset();
        // The total is 4 whatever the change freed: after "remove one" it is 1 from the change and
        // 3 from here. The extra token is not among them, since the test still owns it, and it
        // makes the fifth below.
        EXPECT_EQ(g_freed, 4) << c.what;
        extra.reset();
        EXPECT_EQ(g_freed, 5) << c.what;
    }
}

TEST(HeldElements, AnArrayRetainsWhatComesUnderAnotherHoldOrBesideItsOwnElements)
{
    std::vector<Object*> first, second;
    // Making the second hold sets the counter to 0 again, which does no harm as nothing has been
    // freed yet.
    auto holdA = tokensInHold(2, first);
    auto holdB = tokensInHold(2, second);
    auto array = adopt(new Array());
    array->addObjectsHeldBy(first.data(), first.size(), holdA.get());
    array->addObjectsHeldBy(second.data(), second.size(), holdB.get());
    // Comes under the first hold again after the second was used, and repeats an element already
    // there. The array ends with five entries for four objects, each freed once.
    array->addObjectsHeldBy(first.data(), 1, holdA.get());
    holdA.reset();
    holdB.reset();
    EXPECT_EQ(g_freed, 0);
    EXPECT_EQ(ids(array.get()), (std::vector<int>{0, 1, 0, 1, 0}));
    array.reset();
    EXPECT_EQ(g_freed, 4);

    // Into an array with elements of its own, held objects are retained.
    std::vector<Object*> tokens;
    auto hold = tokensInHold(2, tokens);
    auto own = adopt(new Token(7));
    array = adopt(new Array());
    array->addObject(own.get());
    array->addObjectsHeldBy(tokens.data(), tokens.size(), hold.get());
    hold.reset();
    EXPECT_EQ(g_freed, 0);
    array.reset();
    // Two and not three: `own` still has the test's reference.
    EXPECT_EQ(g_freed, 2);
}

TEST(HeldElements, ASetKeepsItsMembersThroughEveryChange)
{
    struct Case {
        const char* what;
        std::function<void(Set*, const std::vector<Object*>& tokens, Object* extra)> change;
        uint64_t countAfter;
        int freedByChange;
    };
    // popObject() hands its reference to the caller, who has to release it for the object to be
    // freed. "minus itself" makes the set empty while it is also the operand being read. In the
    // last case the second set retains two tokens, but it ends with the lambda, so both are gone
    // by the time the count is checked.
    const std::vector<Case> cases = {
        {"no change", [](Set*, const std::vector<Object*>&, Object*) {}, 4, 0},
        {"add", [](Set* s, const std::vector<Object*>&, Object* extra) { s->addObject(extra); }, 5, 0},
        {"add a member again", [](Set* s, const std::vector<Object*>& t, Object*) { s->addObject(t[1]); }, 4, 0},
        {"remove", [](Set* s, const std::vector<Object*>& t, Object*) { s->removeObject(t[2]); }, 3, 1},
        {"pop and release",
         [](Set* s, const std::vector<Object*>&, Object*) { s->popObject()->release(); }, 3, 1},
        {"minus itself", [](Set* s, const std::vector<Object*>&, Object*) { s->minusSet(s); }, 0, 4},
        {"minus a set of two",
         [](Set* s, const std::vector<Object*>& t, Object*) {
             auto other = adopt(new Set({t[0], t[3]}));
             s->minusSet(other.get());
         },
         2, 2},
    };
    for (const Case& c : cases) {
        std::vector<Object*> tokens;
        auto hold = tokensInHold(4, tokens);
        auto extra = adopt(new Token(99));
        // Runs parallel to `tokens`: the set is handed the hash at the same index for each object.
        std::vector<uint64_t> hashes;
        for (Object* t : tokens)
            hashes.push_back(t->hash());
        // Four members in three buckets, so at least two share a chain. The cast picks the
        // constructor that takes a bucket count.
        auto set = adopt(new Set(uint64_t(3)));
        set->addObjectsHeldBy(tokens.data(), hashes.data(), tokens.size(), hold.get());
        hold.reset();
        EXPECT_EQ(g_freed, 0) << c.what;
        c.change(set.get(), tokens, extra.get());
        EXPECT_EQ(set->count(), c.countAfter) << c.what;
        EXPECT_EQ(g_freed, c.freedByChange) << c.what;
        set.reset();
        // Stays 4 for the "add" case too, where the set had a fifth member: the test's own
        // reference keeps the extra token alive.
        EXPECT_EQ(g_freed, 4) << c.what;
    }
}

TEST(HeldElements, ASetFilledInOneStepIteratesAsOneFilledMemberByMember)
{
    struct Case {
        uint64_t buckets;
        std::vector<int32_t> values;
    };
    // Shared buckets, repeats (equal values are one member) and a table big
    // enough for its index by hash.
    std::vector<int32_t> many;
    // 7 and 300 have no common factor, so this gives each number from 0 to 299 once, out of order:
    // 0, 7, 14 and so on to 294, then 1.
    for (int32_t v = 0; v < 300; ++v)
        many.push_back(v * 7 % 300);
    const std::vector<Case> cases = {
        {10, {3, 13, 7, 5, 23}},
        {10, {4, 4, 14, 4, 24}},
        {1, {1, 2, 3, 2, 1}},
        {5, many},
    };
    for (const Case& c : cases) {
        std::vector<ObjPtr<Value>> owned;
        std::vector<Object*> objects;
        std::vector<uint64_t> hashes;
        auto hold = adopt(new Array());
        for (int32_t v : c.values) {
            owned.push_back(num(v));
            objects.push_back(owned.back().get());
            hashes.push_back(owned.back()->hash());
            hold->addObject(owned.back().get());
        }
        auto oneByOne = adopt(new Set(c.buckets));
        for (Object* o : objects)
            oneByOne->addObject(o);
        auto held = adopt(new Set(c.buckets));
        held->addObjectsHeldBy(objects.data(), hashes.data(), objects.size(), hold.get());
        EXPECT_EQ(values(held.get()), values(oneByOne.get())) << c.buckets << " buckets";
        EXPECT_TRUE(held->isEqualToSet(oneByOne.get()));
        // A second batch under the same hold goes on as member by member.
        held->addObjectsHeldBy(objects.data(), hashes.data(), objects.size(), hold.get());
        // The whole batch was in the set already, so neither the members nor their order may have
        // moved.
        EXPECT_EQ(values(held.get()), values(oneByOne.get())) << c.buckets << " buckets";
    }
}

namespace {

// A member with a chosen hash; equal to another with the same id.
class Keyed : public Object {
    ZF_CLASS(Keyed)
public:
    // Objects with equal ids must be given equal hashes, or a lookup by hash would miss the member
    // that is already there. Different ids may share a hash, which is how the cases below force
    // collisions.
    Keyed(int id, uint64_t hash) : id(id), _hash(hash) {}
    uint64_t hash() const override { return _hash; }
    bool isEqual(const Object* other) const override
    {
        // The cast gives null for a null argument or an object of another class, and neither is
        // equal.
        auto* k = dynamic_cast<const Keyed*>(other);
        return k && k->id == id;
    }
    int id;

protected:
    void free() override
    {
        ++g_freed;
        Object::free();
    }

private:
    uint64_t _hash;
};
ZF_DEFINE_ROOT_CLASS(Keyed)

std::vector<int> keyedIds(const Set* set)
{
    std::vector<int> result;
    for (Object* o : *set)
        result.push_back(static_cast<Keyed*>(o)->id);
    return result;
}

} // namespace

// An empty set takes a batch in one step; it must come out as one filled
// member by member, and stay so through removals, pops and additions (which
// walk the chains both ways and narrow the bucket range). A batch without
// repeats is also added as distinct, which looks nothing up.
TEST(HeldElements, AnEmptySetFilledInOneStepBehavesAsOneFilledMemberByMember)
{
    struct Member {
        int id;
        uint64_t hash;
    };
    struct Case {
        const char* what;
        uint64_t buckets;
        std::vector<Member> members;
    };
    // 100003 is prime and n stays below it, so the hashes are distinct. With base 11 and step
    // 7919, member 1 gets 7930, and member 13 gets 102947 % 100003 + 11 = 2955.
    auto spread = [](int n, uint64_t base, uint64_t step) {
        std::vector<Member> m;
        for (int i = 0; i < n; ++i)
            m.push_back({i, base + uint64_t(i) * step % 100003});
        return m;
    };
    // Three hundred members in one bucket: the index by hash is made midway.
    std::vector<Member> oneBucket;
    // Multiples of 50 all leave 0 over 50 buckets. Members 150 apart have the same full hash too,
    // as 1 and 151 both have 50, so the hash cannot tell them apart and isEqual() has to.
    for (int i = 0; i < 300; ++i)
        oneBucket.push_back({i, uint64_t(i % 150) * 50});
    // In the first case 3, 10 and 17 all leave 3 when divided by 7, so different hashes meet in
    // one bucket. In the second, 2^40 + 5 and 5 agree in their low 32 bits, as do UINT64_MAX and
    // UINT32_MAX, so a hash cut to 32 bits would confuse them.
    const std::vector<Case> cases = {
        {"repeats and shared hashes", 7, {{1, 3}, {2, 10}, {1, 3}, {3, 3}, {4, 17}, {2, 10}, {5, 0}, {6, 6}}},
        {"hashes past 32 bits", 1000,
         {{1, (uint64_t(1) << 40) + 5}, {2, 5}, {3, UINT64_MAX}, {4, uint64_t(UINT32_MAX)}, {5, uint64_t(UINT32_MAX) + 1}}},
        {"pages of buckets, the last one short", 197, spread(150, 11, 7919)},
        {"as many buckets as members", 500, spread(500, 0, 104729)},
        {"one bucket", 50, oneBucket},
    };
    // Retained passes a null hold, so the set has to take a reference to each member itself. The
    // other two modes lean on the hold and differ in the call that fills the set.
    enum Mode { Held, Retained, HeldDistinct };
    for (const Case& c : cases) {
        std::set<int> ids;
        for (const Member& m : c.members)
            ids.insert(m.id);
        bool repeats = ids.size() != c.members.size();
        for (Mode mode : {Held, Retained, HeldDistinct}) {
            // The distinct call looks nothing up, so a repeat would enter as a second member. The
            // first case has 8 entries but 6 ids and is left out here.
            if (mode == HeldDistinct && repeats)
                continue;
            bool held = mode != Retained;
            g_freed = 0;
            std::vector<ObjPtr<Keyed>> owned;
            std::vector<Object*> objects;
            std::vector<uint64_t> hashes;
            auto hold = adopt(new Array());
            for (const Member& m : c.members) {
                // A repeat is a separate object equal to the earlier one, so it counts towards the
                // frees even though the set does not take it in.
                owned.push_back(adopt(new Keyed(m.id, m.hash)));
                objects.push_back(owned.back().get());
                hashes.push_back(m.hash);
                hold->addObject(owned.back().get());
            }
            auto oneByOne = adopt(new Set(c.buckets));
            for (Object* o : objects)
                oneByOne->addObject(o);
            auto filled = adopt(new Set(c.buckets));
            if (mode == HeldDistinct)
                filled->addDistinctObjectsHeldBy(objects.data(), hashes.data(), objects.size(), hold.get());
            else
                filled->addObjectsHeldBy(objects.data(), hashes.data(), objects.size(), held ? hold.get() : nullptr);
            std::string what = std::string(c.what) + (mode == Held ? ", held" : mode == Retained ? ", retained" : ", distinct");
            ASSERT_EQ(keyedIds(filled.get()), keyedIds(oneByOne.get())) << what;
            EXPECT_EQ(filled->count(), oneByOne->count()) << what;
            // Holds for a repeat as well, because an equal member is found in its place.
            for (Object* o : objects)
                EXPECT_TRUE(filled->containsObject(o)) << what;
            // Every third member leaves, two are popped, one comes back.
            for (size_t i = 0; i < objects.size(); i += 3) {
                // Removal goes by equality. In the first case indexes 0, 3 and 6 take out ids 1, 3
                // and 5 and leave 2, 4 and 6. Comparing after every step shows the removal at
                // which the chains part.
                filled->removeObject(objects[i]);
                oneByOne->removeObject(objects[i]);
                ASSERT_EQ(keyedIds(filled.get()), keyedIds(oneByOne.get())) << what << ", removed " << i;
            }
            for (int pops = 0; pops < 2 && !filled->isEmpty(); ++pops) {
                // Both sets must pop the same member, not just any member. adopt takes over the
                // reference that popObject() hands out.
                auto a = adopt(filled->popObject());
                auto b = adopt(oneByOne->popObject());
                EXPECT_EQ(static_cast<Keyed*>(a.get())->id, static_cast<Keyed*>(b.get())->id) << what;
            }
            // A new object with the id and hash of the first member, which the loop above removed
            // at index 0, so both sets take it in as a new member.
            auto back = adopt(new Keyed(c.members.front().id, c.members.front().hash));
            filled->addObject(back.get());
            oneByOne->addObject(back.get());
            EXPECT_EQ(keyedIds(filled.get()), keyedIds(oneByOne.get())) << what;
            // The bucket range has to agree as well: equal iteration alone would not show one that
            // was left too wide by the removals.
            EXPECT_EQ(filled->bucketsRange().location, oneByOne->bucketsRange().location) << what;
            EXPECT_EQ(filled->bucketsRange().length, oneByOne->bucketsRange().length) << what;
            // Each member is let go exactly once.
            back.reset();
            // The test's references and the hold go before the sets, so at the end `filled` has to
            // keep its remaining members alive by itself.
            owned.clear();
            hold.reset();
            oneByOne.reset();
            filled.reset();
            // One free for each object made, repeats included, and one more for `back`: 8 + 1 = 9
            // in the first case.
            EXPECT_EQ(g_freed, static_cast<int>(objects.size()) + 1) << what;
        }
    }
}
