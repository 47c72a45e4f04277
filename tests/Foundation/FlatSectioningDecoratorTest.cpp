#include "Foundation/ContainerFlatSectioningDecorator.h"
#include "Foundation/ObserverProxy.h"

#include "support/ListContainer.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

using namespace ZFoundation;
using namespace QuilloryTest;

namespace {

ObjPtr<Object> firstLetter(Object* o) { return adopt(static_cast<String*>(o)->substring(0, 1)); }

// "[A2]" for a header row of a two-row section titled A, else the row's text.
std::vector<std::string> flatRows(ContainerFlatSectioningDecorator* flat)
{
    std::vector<std::string> result;
    for (uint64_t i = 0; i < flat->count(); ++i) {
        if (flat->isSectionHeaderRow(i))
            result.push_back("[" + flat->sectionTitleForRow(i)->utf8() + std::to_string(flat->numberOfObjectsInSectionForRow(i)) + "]");
        else
            result.push_back(static_cast<String*>(flat->objectAtIndex(i))->utf8());
    }
    return result;
}

using Rows = std::vector<std::string>;

} // namespace

TEST(ContainerFlatSectioningDecorator, HeaderRowIntroducesEachSection)
{
    auto rows = words("a1 a2 b1 b2 b3");
    auto c = adopt(new ListContainer(firstLetter));
    c->setObjects(raw(rows));
    auto flat = adopt(new ContainerFlatSectioningDecorator(c.get()));

    EXPECT_EQ(flatRows(flat.get()), (Rows{"[a2]", "a1", "a2", "[b3]", "b1", "b2", "b3"}));
    EXPECT_EQ(flat->numberOfObjectsInSectionForRow(1), -1);
    EXPECT_EQ(flat->sectionTitleForRow(4), nullptr);
    EXPECT_EQ(flat->objectAtIndex(3), c->sectionAtIndex(1));
    EXPECT_EQ(flat->recordAtIndex(0).auxValues, nullptr);
    EXPECT_FALSE(flat->supportsSectioning());
    EXPECT_FALSE(flat->sectioningDidChange());
    EXPECT_EQ(flat->sectionsCount(), 0u);
}

TEST(ContainerFlatSectioningDecorator, EmptyContainerGivesAnEmptyList)
{
    auto c = adopt(new ListContainer(firstLetter));
    auto flat = adopt(new ContainerFlatSectioningDecorator(c.get()));
    EXPECT_EQ(flat->count(), 0u);
    EXPECT_EQ(flat->sectionsCount(), 0u);
}

TEST(ContainerFlatSectioningDecorator, UnsectionedContainerGetsOneUntitledHeader)
{
    auto rows = words("x y");
    auto c = adopt(new ListContainer());
    c->setObjects(raw(rows));
    auto flat = adopt(new ContainerFlatSectioningDecorator(c.get()));
    EXPECT_EQ(flatRows(flat.get()), (Rows{"[2]", "x", "y"}));
}

TEST(ContainerFlatSectioningDecorator, PostsWhenTheListOrTheContentChanged)
{
    auto rows = words("a1 a2 b1");
    auto c = adopt(new ListContainer(firstLetter));
    c->setObjects(raw(rows));
    auto flat = adopt(new ContainerFlatSectioningDecorator(c.get()));
    int posts = 0;
    auto proxy = adopt(new ObserverProxy([&] { ++posts; }));
    flat->changeNotification()->addObserver(proxy.get(), ObserverProxy::forward, nullptr);

    auto moved = words("a1 b1 b2");
    c->change(raw(moved));
    EXPECT_EQ(flatRows(flat.get()), (Rows{"[a1]", "a1", "[b2]", "b1", "b2"}));
    EXPECT_EQ(posts, 1);
    flat->changeNotification()->removeObserver(proxy.get());

    // Unsectioned (so sectioningDidChange is false): identical rows post only
    // when the content changed.
    auto plain = adopt(new ListContainer());
    plain->setObjects(raw(rows));
    auto flatPlain = adopt(new ContainerFlatSectioningDecorator(plain.get()));
    posts = 0;
    flatPlain->changeNotification()->addObserver(proxy.get(), ObserverProxy::forward, nullptr);
    plain->change(raw(rows));
    EXPECT_EQ(posts, 0);
    plain->change(raw(rows), true);
    EXPECT_EQ(posts, 1);
    plain->change(raw(moved));
    EXPECT_EQ(posts, 2);
    flatPlain->changeNotification()->removeObserver(proxy.get());
}

TEST(ContainerFlatSectioningDecorator, AContentChangeKeepsTheListOnlyWhileItsSectionsStand)
{
    // Changes that report content alone, whatever else they did.
    class ContentOnly : public ListContainer {
    public:
        using ListContainer::ListContainer;
        bool objectCountDidChange() override { return false; }
        bool objectOrderDidChange() override { return false; }
    };
    auto rows = words("a1 a2 b1");
    auto c = adopt(new ContentOnly(firstLetter));
    c->setObjects(raw(rows));
    auto flat = adopt(new ContainerFlatSectioningDecorator(c.get()));
    Object* header = flat->objectAtIndex(0);

    // Content alone, the sections left as they were.
    c->setObjects(raw(rows), false);
    c->contentDidChange = true;
    c->postChangeNotification();
    EXPECT_EQ(flatRows(flat.get()), (Rows{"[a2]", "a1", "a2", "[b1]", "b1"}));
    EXPECT_EQ(flat->objectAtIndex(0), header) << "the same sections: the list stays";

    // The same rows in other sections: one section now holds them all.
    c->sameSection = [](Object*, Object*) { return true; };
    c->change(raw(rows), true);
    EXPECT_EQ(flatRows(flat.get()), (Rows{"[a3]", "a1", "a2", "b1"}));
}
