// The picker protocols over real model containers: addressing by flat index
// and by index path (through the sections of a sectioned container), the
// change sets of a locked container, the filter and the locks.

#include "Controls/PickerControl/PickerContainerMutableInterfaceContainerUIWrapperAdapter.h"
#include "Controls/TextualPickerView/TokenInterface.h"
#include "Foundation/Value.h"
#include "Model/Bridging/TagWrapper.h"
#include "support/FacadeTestSupport.h"
#include "support/ListContainer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Adapter = PickerContainerMutableInterfaceContainerUIWrapperAdapter;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Wraps model containers in the picker adapter and checks its answers against rows the tests set
// up themselves. Each test makes its tasks or tags through the facade of the base fixture and
// commits them before it builds the adapter. Apart from the hand-sectioned container and one plain
// tag container, the adapters stand on a task's container of unassigned tags, so a new tag enters
// the rows and a tag added to the task leaves them.
class AdapterFixture : public FacadeTest::FacadeFixture {
protected:
    TagWrapper* tag(const char16_t* title)
    {
        TagWrapper* t = facade->createNewTag();
        t->setTitle(title);
        return t;
    }
};

// Tasks of three lists in a container sectioned by list: sections of 2, 1 and 3.
TEST_F(AdapterFixture, SectionedAddressingRoundTripsForEveryIndex)
{
    // The section callback below reads this map by reference, so it is filled before the rows are
    // set and, being declared first, outlives the container.
    std::map<ZFoundation::Object*, int> sectionOf;
    std::vector<ZFoundation::Object*> rows;
    int section = 0;
    for (int length : {2, 1, 3}) {
        ListWrapper* l = list("L");
        for (int i = 0; i < length; ++i) {
            ZFoundation::Object* row = static_cast<ZFoundation::Object*>(task(l, "t")->dbObject());
            rows.push_back(row);
            sectionOf[row] = section;
        }
        ++section;
    }
    ASSERT_TRUE(facade->commitChanges());
    // Each call makes a new Value, so the expected three sections come out only if rows with equal
    // numbers, not the same key object, share a section.
    auto sectioned = adopt(new QuilloryTest::ListContainer(
        [&](ZFoundation::Object* o) { return ObjPtr<ZFoundation::Object>(adopt(new ZFoundation::Value(int32_t(sectionOf[o])))); }));
    sectioned->setObjects(rows);
    auto adapter = adopt(new Adapter(adopt(new ContainerWrapper(sectioned.get(), facade->wrapperFactory())).get()));

    ASSERT_EQ(adapter->sectionsCount(), 3);
    // A range is start and length: section 1 starts at flat index 2, after the two rows of section
    // 0, and holds one row.
    EXPECT_EQ(adapter->rangeForSection(1), (std::pair<uint64_t, uint64_t>{2, 1}));
    const Kit::IndexPath expected[] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    for (uint64_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        Kit::IndexPath path = adapter->indexPathForIndex(i);
        EXPECT_EQ(path, expected[i]);
        EXPECT_EQ(adapter->indexForIndexPath(path), int64_t(i));
        ObjPtr<ZFoundation::Object> byPath = adapter->objectAtIndexPath(path);
        EXPECT_EQ(byPath.get(), adapter->objectAtIndex(i).get());
        EXPECT_EQ(adapter->indexOfObject(byPath.get()), int64_t(i));
    }
    EXPECT_EQ(adapter->indexForIndexPath({1, 1}), Adapter::NotFound) << "past the end of its section";
    EXPECT_EQ(adapter->indexForIndexPath({3, 0}), Adapter::NotFound) << "no such section";
    EXPECT_EQ(adapter->objectAtIndexPath({1, 1}), nullptr);
    // Six rows end at flat index 5, so 6 is the first one past the end and gives a path of two -1.
    EXPECT_EQ(adapter->indexPathForIndex(6), (Kit::IndexPath{-1, -1}));
    EXPECT_EQ(adapter->rowsToInsert(), std::nullopt) << "a sectioned container reloads in full";
}

// Here the item alone is the address: index 2 gives {0, 2}, and {2, 2} still leads to row 2.
TEST_F(AdapterFixture, AnUnsectionedContainerTakesTheItemAsTheFlatIndex)
{
    TaskWrapper* t = task(list("Home"), "a");
    for (const char16_t* title : {u"work", u"weekend", u"home"})
        tag(title);
    ASSERT_TRUE(facade->commitChanges());
    auto adapter = adopt(new Adapter(t->detachNotAssignedTagsContainerForUI().get()));
    ASSERT_EQ(adapter->objectsCount(), 3u);
    EXPECT_EQ(adapter->sectionsCount(), 1);
    for (uint64_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(adapter->indexPathForIndex(i), (Kit::IndexPath{0, int(i)}));
        EXPECT_EQ(adapter->objectAtIndexPath({2, int(i)}).get(), adapter->objectAtIndex(i).get()) << "section ignored";
        EXPECT_TRUE(isToken(adapter->objectAtIndex(i).get()));
    }
    EXPECT_EQ(tokenTitleOf(adapter->objectAtIndex(0).get()).value_or(u"?").empty(), false);
    auto stranger = adopt(new ZFoundation::Value(int32_t(1)));
    EXPECT_EQ(adapter->indexOfObject(stranger.get()), Adapter::NotFound);
    EXPECT_EQ(adapter->objectAtIndex(3), nullptr);
}

TEST_F(AdapterFixture, QueryNoneHandsNoQueryAndTheEmptyTextAnEmptyOne)
{
    TaskWrapper* t = task(list("Home"), "a");
    for (const char16_t* title : {u"Work", u"weekend", u"home"})
        tag(title);
    ASSERT_TRUE(facade->commitChanges());
    ObjPtr<ContainerWrapper> wrapper = t->detachNotAssignedTagsContainerForUI();
    auto adapter = adopt(new Adapter(wrapper.get()));
    // "Work" and "weekend" match and "home" does not, so two rows are left and the capital W makes
    // no difference.
    adapter->setQuery(u"w");
    EXPECT_EQ(wrapper->query(), std::u16string(u"w"));
    EXPECT_EQ(adapter->objectsCount(), 2u);
    adapter->setQuery(u"");
    EXPECT_EQ(wrapper->query(), std::u16string());
    adapter->setQuery(std::nullopt);
    EXPECT_EQ(wrapper->query(), std::nullopt);
    EXPECT_EQ(adapter->objectsCount(), 3u);

    // A container without a filter or a user-interface decorator ignores both.
    auto plain = adopt(new Adapter(facade->containerTags()));
    plain->setQuery(u"w");
    plain->lockUI();
    EXPECT_EQ(plain->objectsCount(), 3u);
    // None means there is no change set to work with, unlike the empty set a locked container
    // gives for a change without insertions.
    EXPECT_EQ(plain->rowsToInsert(), std::nullopt);
    EXPECT_EQ(plain->rowsToRemove(), std::nullopt);
    plain->unlockUI();
}

TEST_F(AdapterFixture, ALockedContainerReportsItsChangesInSectionZero)
{
    TaskWrapper* t = task(list("Home"), "a");
    TagWrapper* work = tag(u"work");
    tag(u"weekend");
    ASSERT_TRUE(facade->commitChanges());
    auto adapter = adopt(new Adapter(t->detachNotAssignedTagsContainerForUI().get()));
    // addObserver takes an Object and hands it back to a callback without captures, so the log and
    // the adapter it asks travel in this one.
    struct Seen : ZFoundation::Object {
        const ZFoundation::FoundationClass* getClass() const override
        {
            static ZFoundation::AbstractClass cls("AdapterTestSeen", nullptr);
            return &cls;
        }
        Adapter* adapter = nullptr;
        std::vector<std::pair<std::optional<std::set<Kit::IndexPath>>, std::optional<std::set<Kit::IndexPath>>>> changes;
    };
    auto seen = adopt(new Seen);
    seen->adapter = adapter.get();
    adapter->addObserver(seen.get(), [](ZFoundation::Object* o) {
        auto* s = static_cast<Seen*>(o);
        // Both sets are copied during the notification, so the changes of the two commits can be
        // compared after the unlock.
        s->changes.push_back({s->adapter->rowsToInsert(), s->adapter->rowsToRemove()});
    });
    adapter->lockUI();
    tag(u"away");
    ASSERT_TRUE(facade->commitChanges());
    t->addTag(work);
    ASSERT_TRUE(facade->commitChanges());
    adapter->unlockUI();
    // Removed only after the unlock, so the count of two also shows that unlocking sent no
    // notification of its own.
    adapter->removeObserver(seen.get());
    ASSERT_EQ(seen->changes.size(), 2u);
    using Paths = std::set<Kit::IndexPath>;
    // Two tags, items 0 and 1, were there before, so the third takes item 2.
    EXPECT_EQ(seen->changes[0].first, (Paths{{0, 2}})) << "the newest tag comes last";
    EXPECT_EQ(seen->changes[0].second, Paths{}) << "an empty set, not none";
    EXPECT_EQ(seen->changes[1].first, Paths{});
    ASSERT_TRUE(seen->changes[1].second.has_value());
    EXPECT_EQ(seen->changes[1].second->size(), 1u) << "the tag now assigned left the suggestions";
}

} // namespace
