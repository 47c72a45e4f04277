#include "Foundation/ContainerDecorator.h"
#include "Foundation/ObserverProxy.h"

#include "support/ListContainer.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZFoundation;
using namespace QuilloryTest;

namespace {

// Rows are Strings; the section key is the text before the first '-'.
ObjPtr<Object> prefixKey(Object* o)
{
    auto text = static_cast<String*>(o)->utf8();
    return str(text.substr(0, text.find('-')).c_str());
}

struct SectionView {
    uint64_t location, length;
    std::string key;
    bool operator==(const SectionView&) const = default;
};

std::vector<SectionView> sectionsOf(Container* c)
{
    std::vector<SectionView> result;
    for (uint64_t i = 0; i < c->sectionsCount(); ++i) {
        Section* s = c->sectionAtIndex(i);
        result.push_back({s->location(), s->length(), s->key() ? static_cast<String*>(s->key())->utf8() : "<null>"});
    }
    return result;
}

// Re-posts every change of the decorated container.
class Relay : public ContainerDecorator {
    ZF_CLASS(Relay)
public:
    explicit Relay(Container* decorated) : ContainerDecorator(decorated) {}
    void decoratedContainerDidChange(Notification*, void*) override
    {
        ++changes;
        postChangeNotification();
    }
    int changes = 0;
};
ZF_DEFINE_CLASS(Relay, ContainerDecorator)

} // namespace

TEST(Container, SectionsFollowKeyRuns)
{
    auto rows = words("A-1 A-2 B-1 A-3");
    auto c = adopt(new ListContainer(prefixKey));
    c->setObjects(raw(rows));
    EXPECT_EQ(sectionsOf(c.get()), (std::vector<SectionView>{{0, 2, "A"}, {2, 1, "B"}, {3, 1, "A"}}));
    EXPECT_EQ(c->rangeForSectionAtIndex(1), (TRange{2, 1}));
    auto* title = c->sectionAtIndex(2)->title();
    EXPECT_TRUE(title->isEqualToCString("A"));
}

TEST(Container, EachRowIsComparedWithTheFirstRowOfItsSection)
{
    // "Same section" when the numbers differ by at most 1: 1 2 3 splits before 3.
    auto rows = words("1 2 3 4");
    auto c = adopt(new ListContainer([](Object* o) { return ObjPtr<Object>(o); }));
    c->sameSection = [](Object* a, Object* b) {
        return std::abs(static_cast<String*>(a)->intValue() - static_cast<String*>(b)->intValue()) <= 1;
    };
    c->setObjects(raw(rows));
    EXPECT_EQ(sectionsOf(c.get()), (std::vector<SectionView>{{0, 2, "1"}, {2, 2, "3"}}));
}

TEST(Container, UpdateSectionsReportsChangesOfKeysAndBoundaries)
{
    auto c = adopt(new ListContainer(prefixKey));
    EXPECT_EQ(c->sectionsCount(), 0u); // empty: no section at all
    auto before = words("A-1 A-2 B-1");
    auto boundaryMoved = words("A-1 B-2 B-1");
    auto renamed = words("A-1 C-2 C-1");
    std::vector<ObjPtr<String>> none;

    struct Step {
        const std::vector<ObjPtr<String>>* rows;
        bool changed;
    };
    int i = 0;
    for (auto [rows, changed] : {Step{&before, true}, Step{&before, false}, Step{&boundaryMoved, true},
             Step{&boundaryMoved, false}, Step{&renamed, true}, Step{&none, true}, Step{&none, false}}) {
        c->setObjects(raw(*rows), false);
        EXPECT_EQ(c->updateSections(), changed) << "step " << i++;
    }
    EXPECT_EQ(c->sectionsCount(), 0u);
}

// Rows that leave take their places out of the sections; whatever is kept
// equals the sections built afresh over the rows that stay, and a meeting of
// two sections that are one is left to updateSections.
TEST(Container, RemovingRowsFromSectionsGivesTheSectionsOfTheRowsThatStay)
{
    struct Case {
        const char* rows;
        std::vector<uint64_t> removed;
        bool kept;
    } cases[] = {
        {"A-1 A-2 B-1 C-1 C-2", {}, true},
        {"A-1 A-2 B-1 C-1 C-2", {0}, true},
        {"A-1 A-2 B-1 C-1 C-2", {1, 4}, true},
        {"A-1 A-2 B-1 C-1 C-2", {2}, true},              // B goes, A and C meet
        {"A-1 A-2 B-1 C-1 C-2", {0, 1, 2}, true},        // only C stays
        {"A-1 A-2 B-1 C-1 C-2", {0, 1, 2, 3, 4}, true},  // nothing stays
        {"A-1 B-1 A-2 C-1", {1}, false},                 // the two A sections meet
        {"A-1 B-1 B-2 A-2 C-1", {1, 2}, false},
        {"A-1 B-1 C-1 A-2", {1, 2}, false},              // two sections go between the A's
        {"A-1 B-1 C-1 D-1", {1, 2}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.rows) + ", " + std::to_string(test.removed.size()) + " removed");
        auto rows = words(test.rows);
        auto c = adopt(new ListContainer(prefixKey));
        c->setObjects(raw(rows));
        auto before = sectionsOf(c.get());
        std::vector<Object*> staying;
        for (size_t i = 0; i < rows.size(); ++i)
            if (std::find(test.removed.begin(), test.removed.end(), i) == test.removed.end())
                staying.push_back(rows[i].get());
        c->setObjects(staying, false);
        ASSERT_EQ(c->removeRowsFromSections(test.removed), test.kept);
        if (!test.kept) {
            EXPECT_EQ(sectionsOf(c.get()), before);
            continue;
        }
        auto kept = sectionsOf(c.get());
        c->updateSections();
        EXPECT_EQ(kept, sectionsOf(c.get()));
    }
}

// Rows that leave and come, the others kept in order: the sections
// followed from where those rows are equal the sections built afresh over
// the new rows (locations, keys, titles), and so does the answer whether
// they changed. Positions that do not fit the rows still give them.
TEST(Container, SectionsAfterAChangeEqualTheSectionsBuiltAfresh)
{
    struct Case {
        const char* before;
        const char* after;
        std::vector<uint64_t> left, came;
    } cases[] = {
        {"A-1 A-2 B-1", "A-1 A-2 B-1", {}, {}},
        {"A-1 A-2 B-1", "A-1 A-3 A-2 B-1", {}, {1}},             // into a section
        {"A-1 A-2 B-1", "C-1 A-1 A-2 B-1", {}, {0}},             // a new first section
        {"A-1 A-2 B-1", "A-1 A-2 C-1 B-1", {}, {2}},             // a new one between
        {"A-1 A-2 B-1", "A-1 A-2 B-1 C-1", {}, {3}},             // a new last one
        {"A-1 A-2 B-1", "A-1 C-1 A-2 B-1", {}, {1}},             // one splits in two
        {"A-1 A-2 B-1", "A-1 A-2 A-3", {2}, {2}},                // B goes, A grows
        {"A-1 B-1 A-2", "A-1 A-2", {1}, {}},                     // two A's meet
        {"A-1 B-1 A-2", "A-1 C-1 A-2", {1}, {1}},                // a row replaced by another section's
        {"A-1 B-1 A-2", "A-1 A-3 A-2", {1}, {1}},                // ... and by one of the A's
        {"A-1 A-2 B-1 B-2", "A-2 A-1 B-1 B-2", {0}, {1}},        // a row moves in its section
        {"A-1 A-2 B-1 B-2", "A-2 B-1 A-1 B-2", {0}, {2}},        // a row moves out of it
        {"A-1 A-2 B-1 B-2", "B-1 B-2", {0, 1}, {}},              // a section goes
        {"A-1 A-2 B-1 B-2", "", {0, 1, 2, 3}, {}},               // every row goes
        {"", "A-1 B-1 B-2", {}, {0, 1, 2}},                      // every row comes
        {"A-1 B-1 C-1", "C-2 A-1 B-1 A-2 C-1 C-3", {}, {0, 3, 5}},
        {"A-1 B-1 C-1 D-1", "A-2 B-1 C-2 D-1", {0, 2}, {0, 2}},
        {"A-1 A-2 B-1", "A-1 A-2 B-1", {5}, {}},                 // positions out of range
        {"A-1 A-2 B-1", "A-1 B-1", {1, 0}, {}},                  // out of order
        {"A-1 A-2 B-1", "A-1 B-1", {}, {}},                      // counts that do not add up
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.before) + " -> " + test.after);
        auto before = words(test.before);
        auto after = words(test.after);
        auto fresh = adopt(new ListContainer(prefixKey));
        fresh->setObjects(raw(before));
        fresh->setObjects(raw(after), false);
        bool freshChanged = fresh->updateSections();

        auto c = adopt(new ListContainer(prefixKey));
        c->setObjects(raw(before));
        c->setObjects(raw(after), false);
        EXPECT_EQ(c->updateSectionsAfterChange(test.left, test.came), freshChanged);
        ASSERT_EQ(sectionsOf(c.get()), sectionsOf(fresh.get()));
        for (uint64_t i = 0; i < c->sectionsCount(); ++i)
            EXPECT_TRUE(c->sectionAtIndex(i)->title()->isEqual(fresh->sectionAtIndex(i)->title())) << "section " << i;
    }
}

TEST(Container, WithoutSectioningThereIsOneSectionOverAllRows)
{
    auto rows = words("x y z");
    auto c = adopt(new ListContainer());
    c->setObjects(raw(rows));
    EXPECT_FALSE(c->updateSections());
    EXPECT_EQ(c->sectionsCount(), 1u);
    EXPECT_EQ(c->rangeForSectionAtIndex(0), (TRange{0, 3}));
    EXPECT_EQ(c->sectionAtIndex(0), nullptr);
}

TEST(Container, IndexOfObjectMatchesIdentityOnly)
{
    auto rows = words("a b");
    auto c = adopt(new ListContainer());
    EXPECT_EQ(c->indexOfObject(rows[0].get()), -1);
    c->setObjects(raw(rows));
    EXPECT_EQ(c->indexOfObject(rows[1].get()), 1);
    EXPECT_EQ(c->indexOfObject(str("b").get()), -1);
}

TEST(Section, NullKeysAreEqualOnlyToNullKeys)
{
    auto title = str("t");
    auto a = adopt(new Section(0, 1, nullptr, title.get()));
    auto b = adopt(new Section(5, 2, nullptr, nullptr));
    auto keyed = adopt(new Section(0, 1, str("k").get(), title.get()));
    auto sameKey = adopt(new Section(3, 9, str("k").get(), nullptr));
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(keyed.get()));
    EXPECT_FALSE(keyed->isEqual(a.get()));
    EXPECT_TRUE(keyed->isEqual(sameKey.get()));
    EXPECT_EQ(keyed->hash(), sameKey->hash());
}

TEST(ContainerDecorator, ForwardsQueriesAndChanges)
{
    auto rows = words("A-1 A-2 B-1");
    auto c = adopt(new ListContainer(prefixKey));
    c->setObjects(raw(rows));
    auto relay = adopt(new Relay(c.get()));
    EXPECT_EQ(relay->count(), 3u);
    EXPECT_EQ(relay->objectAtIndex(2), rows[2].get());
    EXPECT_EQ(relay->indexOfObject(rows[1].get()), 1);
    EXPECT_EQ(sectionsOf(relay.get()), sectionsOf(c.get()));

    int heard = 0;
    auto proxy = adopt(new ObserverProxy([&] { ++heard; }));
    relay->changeNotification()->addObserver(proxy.get(), ObserverProxy::forward, nullptr);
    c->change(raw(rows));
    EXPECT_EQ(relay->changes, 1);
    EXPECT_EQ(heard, 1);
    relay->changeNotification()->removeObserver(proxy.get());
}

TEST(ContainerDecorator, FreedDecoratorStopsObserving)
{
    auto c = adopt(new ListContainer());
    auto relay = adopt(new Relay(c.get()));
    EXPECT_EQ(c->changeNotification()->observerCount(), 1u);
    EXPECT_EQ(c->retainCount(), 2);
    relay.reset();
    EXPECT_EQ(c->changeNotification()->observerCount(), 0u);
    EXPECT_EQ(c->retainCount(), 1);
    c->change({}); // reaches nobody; ASan would catch a freed observer
}
