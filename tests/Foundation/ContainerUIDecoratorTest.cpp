/*
 * Checks how ContainerUIDecorator stands between a list and its observers. Unlocked, it passes
 * changes straight on; locked, it serves rows from a snapshot and posts each change together with
 * a record of removals, insertions and moves. The fixture chains list, decorator and an observer
 * proxy, and stores what the observer sees during each post, since the record is gone once the
 * post ends. The last test puts a flat sectioning decorator in between, so that section headers
 * count as rows too.
 */
#include "Foundation/ContainerFlatSectioningDecorator.h"
#include "Foundation/ContainerUIDecorator.h"
#include "Foundation/ObserverProxy.h"

#include "support/ListContainer.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

using namespace ZFoundation;
using namespace QuilloryTest;

namespace {

// Every row must be a String, as the cast is unchecked; lists with header rows need flatTextsOf.
std::string textsOf(Container* c)
{
    std::string result;
    for (uint64_t i = 0; i < c->count(); ++i)
        result += (i ? " " : "") + static_cast<String*>(c->objectAtIndex(i))->utf8();
    return result;
}

// What an observer saw in one delivery: the rows and the change record.
struct Seen {
    std::string rows;
    bool hasRecord = false;
    // Removed indices count in the rows before the change, inserted ones in the rows after it.
    std::vector<uint64_t> removed, inserted;
    // Moves apply one after another, once removals and insertions are done.
    std::vector<PermutationMove> moves;
};

// Tests use show() to alter the list silently and change() to alter it and notify. A test that
// replaces list and ui loses the recording, because the proxy is registered with the decorator
// made in SetUp.
class ContainerUIDecoratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = adopt(new ListContainer());
        ui = adopt(new ContainerUIDecorator(list.get()));
        proxy = adopt(new ObserverProxy([this] { record(); }));
        ui->changeNotification()->addObserver(proxy.get(), ObserverProxy::forward, nullptr);
    }
    // Must run while a post is being delivered to catch the change record; at other times
    // permutationInstructions() is null.
    void record()
    {
        Seen s;
        s.rows = textsOf(ui.get());
        if (auto* p = ui->permutationInstructions()) {
            s.hasRecord = true;
            s.removed = p->sortedRowsToRemove();
            s.inserted = p->sortedRowsToInsert();
            s.moves.assign(p->rowsToMove.begin(), p->rowsToMove.end());
        }
        seen.push_back(s);
        if (duringDelivery) {
            // Moved out before it runs, because the step may call record() itself and would
            // otherwise be started again from there.
            auto step = std::move(duringDelivery);
            step();
        }
    }
    void show(const char* rows)
    {
        // raw() hands on plain pointers, so held keeps every set of rows alive until the test
        // ends, including rows that have left the list.
        held.push_back(words(rows));
        list->setObjects(raw(held.back()));
    }
    void change(const char* rows, bool content = false)
    {
        held.push_back(words(rows));
        list->change(raw(held.back()), content);
    }

    ObjPtr<ListContainer> list;
    ObjPtr<ContainerUIDecorator> ui;
    ObjPtr<ObserverProxy> proxy;
    std::vector<std::vector<ObjPtr<String>>> held;
    std::vector<Seen> seen;
    std::function<void()> duringDelivery;
};

} // namespace

TEST_F(ContainerUIDecoratorTest, UnlockedPassesEveryChangeOnWithoutARecord)
{
    show("a b");
    change("a b");
    change("b a");
    // show() posts nothing, so the two posts come from the two changes, the first of which altered
    // no row.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].hasRecord);
    EXPECT_EQ(seen[1].rows, "b a");
    EXPECT_FALSE(seen[1].hasRecord);
}

TEST_F(ContainerUIDecoratorTest, LockedChangeIsPostedWithItsRecord)
{
    show("a b c");
    ui->lockUI();
    change("x b y a z");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].hasRecord);
    EXPECT_EQ(seen[0].rows, "x b y a z");
    EXPECT_EQ(seen[0].removed, (std::vector<uint64_t>{2}));
    EXPECT_EQ(seen[0].inserted, (std::vector<uint64_t>{0, 2, 4}));
    // Traced from a b c: removing index 2 leaves a b, and inserting at 0, 2 and 4 gives x a y b z.
    // Moving 2 to 3 gives x a b y z, then 1 to 3 gives x b y a z. The second move counts on the
    // first having been made.
    EXPECT_EQ(seen[0].moves, (std::vector<PermutationMove>{{2, 3}, {1, 3}}));
    EXPECT_EQ(ui->permutationInstructions(), nullptr);
}

TEST_F(ContainerUIDecoratorTest, LockedChangeOfNothingPostsNothingUnlessContentChanged)
{
    show("a b");
    ui->lockUI();
    change("a b");
    EXPECT_TRUE(seen.empty());
    change("a b", true);
    ASSERT_EQ(seen.size(), 1u);
    // A change of content alone still carries a record, an empty one, which tells it apart from an
    // unlocked post.
    EXPECT_TRUE(seen[0].hasRecord);
    EXPECT_TRUE(seen[0].removed.empty() && seen[0].inserted.empty() && seen[0].moves.empty());
}

TEST_F(ContainerUIDecoratorTest, LockedRowsComeFromTheSnapshotUntilTheChangeIsPosted)
{
    // Sections go by the first letter of the row.
    list = adopt(new ListContainer([](Object* o) { return adopt<Object>(static_cast<String*>(o)->substring(0, 1)); }));
    ui = adopt(new ContainerUIDecorator(list.get()));
    show("a1 a2 b1");
    ui->lockUI();
    show("b1 c1"); // changed without telling anyone yet
    EXPECT_EQ(textsOf(ui.get()), "a1 a2 b1");
    EXPECT_EQ(ui->sectionsCount(), 2u); // sections answer the decorated container
    // Old and new rows both make two sections, so the count cannot tell them apart; the identical
    // Section object shows that the answer comes from the list.
    EXPECT_EQ(ui->sectionAtIndex(1), list->sectionAtIndex(1));

    ui->lockUI(); // already locked: keeps the first snapshot
    EXPECT_EQ(textsOf(ui.get()), "a1 a2 b1");
    ui->unlockUI();
    EXPECT_EQ(textsOf(ui.get()), "b1 c1");
    show("c1");
    ui->lockUI(); // a fresh snapshot
    // The rows change again after the lock, so seeing only c1 proves that the second lock took its
    // own snapshot.
    show("c1 d1");
    EXPECT_EQ(textsOf(ui.get()), "c1");
}

TEST_F(ContainerUIDecoratorTest, AuxValuesComeFromTheSnapshotRecords)
{
    auto aux = adopt(new Dictionary());
    auto key = str("note"), note = str("n1"), object = str("a");
    aux->setObjectForKey(key.get(), note.get());
    list->setRecords({ContainerRecord{object.get(), aux.get()}, ContainerRecord{str("b").get(), nullptr}});
    ui->lockUI();
    // Emptying the list leaves the snapshot as the one place the values can still come from.
    list->setRecords({});
    EXPECT_EQ(ui->auxValue(0, key.get()), note.get());
    // The second record has no dictionary, which gives null for any key.
    EXPECT_EQ(ui->auxValue(1, key.get()), nullptr);
}

TEST_F(ContainerUIDecoratorTest, ChangeArrivingDuringDeliveryWaitsForItToEnd)
{
    show("a b c");
    ui->lockUI();
    duringDelivery = [this] {
        change("c b"); // reaches the decorator while its first post is delivered
        record();      // the first change is still what observers see
    };
    change("b c");
    // Two posts, plus the record() call made inside the first one.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].rows, "b c");
    EXPECT_EQ(seen[0].removed, (std::vector<uint64_t>{0}));
    EXPECT_EQ(seen[1].rows, "b c");
    EXPECT_EQ(seen[1].removed, (std::vector<uint64_t>{0}));
    EXPECT_EQ(seen[2].rows, "c b");
    EXPECT_TRUE(seen[2].removed.empty());
    // The waiting change is measured against b c, the rows of the first post. Measured against a b
    // c it would report row 0 as removed again.
    EXPECT_EQ(seen[2].moves, (std::vector<PermutationMove>{{0, 1}}));
}

namespace {

// A flat list's rows: "[a]" for the header row of section a, else the row's text.
std::string flatTextsOf(Container* c)
{
    std::string result;
    for (uint64_t i = 0; i < c->count(); ++i) {
        Object* row = c->objectAtIndex(i);
        auto* header = dynamic_cast<Section*>(row);
        result += (i ? " " : "") + (header ? "[" + header->title()->utf8() + "]" : static_cast<String*>(row)->utf8());
    }
    return result;
}

} // namespace

// Over a flat list the decorator follows the header rows, which move with
// the sections while the decorated rows report content alone.
TEST(ContainerUIDecoratorOverAFlatList, FollowsItsHeaderRowsWhenOnlyTheSectionsMoved)
{
    // Denies count and order changes whatever happens to the rows, so the decorators above cannot
    // rely on these flags to notice a header that comes or goes.
    class ContentOnly : public ListContainer {
    public:
        using ListContainer::ListContainer;
        bool objectCountDidChange() override { return false; }
        bool objectOrderDidChange() override { return false; }
    };
    auto rows = words("a1 a2 b1");
    auto source = adopt(new ContentOnly([](Object* o) { return adopt<Object>(static_cast<String*>(o)->substring(0, 1)); }));
    source->setObjects(raw(rows));
    auto flat = adopt(new ContainerFlatSectioningDecorator(source.get()));
    auto ui = adopt(new ContainerUIDecorator(flat.get()));
    // Locked once the rows are in place, so the first snapshot is [a] a1 a2 [b] b1.
    ui->lockUI();
    std::vector<Seen> seen;
    auto proxy = adopt(new ObserverProxy([&] {
        Seen s;
        s.rows = flatTextsOf(ui.get());
        if (auto* p = ui->permutationInstructions()) {
            s.hasRecord = true;
            s.removed = p->sortedRowsToRemove();
            s.inserted = p->sortedRowsToInsert();
        }
        seen.push_back(s);
    }));
    ui->changeNotification()->addObserver(proxy.get(), ObserverProxy::forward, nullptr);

    struct Step {
        const char* name;
        // Null goes back to comparing section keys.
        std::function<bool(Object*, Object*)> sameSection;
        std::string rows;
        std::vector<uint64_t> removed, inserted;
    };
    // Order matters, as each record is relative to the rows the previous step left. Joining the
    // sections removes header [b] at index 3, and splitting them again inserts it at 3.
    const Step steps[] = {
        {"content alone", nullptr, "[a] a1 a2 [b] b1", {}, {}},
        {"one section for all", [](Object*, Object*) { return true; }, "[a] a1 a2 b1", {3}, {}},
        {"two sections again", nullptr, "[a] a1 a2 [b] b1", {}, {3}},
        {"content alone again", nullptr, "[a] a1 a2 [b] b1", {}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        seen.clear();
        source->sameSection = step.sameSection;
        source->change(raw(rows), true);
        // One change of the source must come through both decorators as a single post.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].hasRecord);
        EXPECT_EQ(seen[0].rows, step.rows);
        EXPECT_EQ(flatTextsOf(flat.get()), step.rows);
        EXPECT_EQ(seen[0].removed, step.removed);
        EXPECT_EQ(seen[0].inserted, step.inserted);
    }
    // The proxy is declared after ui and is destroyed before it, so it is taken off while both
    // still exist.
    ui->changeNotification()->removeObserver(proxy.get());
}
