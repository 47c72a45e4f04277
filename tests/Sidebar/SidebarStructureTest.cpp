// Sidebar sections and nodes: which container nodes a section shows, how
// snapshots compare, the order of a node's locks, and the list and tag
// nodes over a real model.

#include "Components/Sidebar/ContainersSection.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/SectionSnapshot.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Model/Bridging/TagWrapper.h"
#include "support/FacadeTestSupport.h"
#include "support/SidebarFakes.h"

#include <gtest/gtest.h>

namespace {

using SidebarTest::CallLog;
using SidebarTest::FakeGraphContainer;
using SidebarTest::FakeTasksContainer;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Keeps both fakes beside the node made over them, so a test can change a fake's counts or post
// from its observers and then see how the node or its section answers.
struct FakeNodeParts {
    ObjPtr<FakeTasksContainer> tasks;
    ObjPtr<FakeGraphContainer> graph;
    ObjPtr<ContainerNode> node;
};

// One string names both fakes: "list" gives a tasks fake "list" and a graph fake "listGraph".
// These are the prefixes the lock tests expect in the log, so changing the suffix here breaks
// their expected calls.
FakeNodeParts makeFakeNode(const std::string& name, CallLog* log = nullptr)
{
    FakeNodeParts parts;
    parts.tasks = adopt(new FakeTasksContainer(name, log));
    parts.graph = adopt(new FakeGraphContainer(name + "Graph", log));
    // The name is widened one char at a time into UTF-16 units, which gives the right title only
    // for ASCII names.
    parts.node = adopt(new ContainerNode(std::u16string(name.begin(), name.end()), u"Label", u"Id", {}, {},
                                         parts.tasks, parts.graph));
    return parts;
}

// Counts how often a section reports a change and remembers which section it was. The pointer is
// borrowed and is only ever compared by address.
class CountingSectionDelegate : public ContainersSectionDelegate {
public:
    void containersSectionDidChange(ContainersSection& section) override
    {
        ++calls;
        last = &section;
    }
    int calls = 0;
    ContainersSection* last = nullptr;
};

// Flattens a section's items to raw pointers in display order. Comparing these checks identity as
// well as order: two nodes that are equal through isEqual would still differ here. The pointers
// are borrowed from the section's items.
std::vector<SidebarStructureNode*> nodesOf(const StructureSection& section)
{
    std::vector<SidebarStructureNode*> nodes;
    for (auto& item : section.items)
        nodes.push_back(item.get());
    return nodes;
}

TEST(SidebarSection, MadeWithAHeaderAndNoItems)
{
    StructureSection section("lists", u"Lists", true, true, Kit::Selector("newList:"), "ButtonAddList");
    EXPECT_TRUE(section.hasHeader);
    EXPECT_TRUE(section.items.empty());
    EXPECT_TRUE(section.hasFooter);
    EXPECT_TRUE(section.supportsReordering);
    EXPECT_EQ(section.footerAccessibilityIdentifier, "ButtonAddList");
    // This constructor takes just an identifier and a title, and the footer, its action and
    // reordering are all off by default.
    auto containers = adopt(new ContainersSection("overview", u"Overview"));
    EXPECT_TRUE(containers->hasHeader);
    EXPECT_FALSE(containers->hasFooter);
    EXPECT_FALSE(containers->supportsReordering);
    EXPECT_FALSE(containers->footerAction);
}

// Whether a node that is not always visible shows, by the first rule that
// applies: persistent objects, then the list, then the graph.
TEST(SidebarSection, VisibleItemsFollowTheContainers)
{
    // Each row but the first and last lifts a single condition while the others stay empty, so a
    // failing row points at one rule. The first row shows that the always-visible flag wins even
    // with everything empty.
    struct Case {
        const char* name;
        bool alwaysVisible;
        uint64_t persistent;
        bool listEmpty, graphEmpty;
        bool shown;
    } cases[] = {
        {"always visible, all empty", true, 0, true, true, true},
        {"persistent objects, list empty", false, 3, true, true, true},
        {"list not empty", false, 0, false, true, true},
        {"graph not empty", false, 0, true, false, true},
        {"everything empty", false, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The probe sits between two nodes that are always visible, so its place is checked too:
        // hidden gives first, last; shown gives first, probe, last.
        auto first = makeFakeNode("first");
        auto probe = makeFakeNode("probe");
        auto last = makeFakeNode("last");
        // No change is posted in this test, so the fakes must have their values before the probe
        // is added to the section.
        probe.tasks->persistentCount = c.persistent;
        probe.tasks->empty = c.listEmpty;
        probe.graph->empty = c.graphEmpty;
        auto section = adopt(new ContainersSection("overview", u"Overview"));
        section->addContainerNode(first.node.get(), true);
        section->addContainerNode(probe.node.get(), c.alwaysVisible);
        section->addContainerNode(last.node.get(), true);
        std::vector<SidebarStructureNode*> expected{first.node.get()};
        if (c.shown)
            expected.push_back(probe.node.get());
        expected.push_back(last.node.get());
        EXPECT_EQ(nodesOf(*section), expected);
        // The section subscribes to a node's two containers only when the node's visibility can
        // change. An always visible node costs no observers, the others one on each container.
        EXPECT_EQ(probe.tasks->observers.size(), c.alwaysVisible ? 0u : 1u);
        EXPECT_EQ(probe.graph->observers.size(), c.alwaysVisible ? 0u : 1u);
    }
}

TEST(SidebarSection, ANodeComesBackInItsPlaceAndTheDelegateHearsOnce)
{
    auto a = makeFakeNode("a"), hidden = makeFakeNode("hidden"), c = makeFakeNode("c");
    auto section = adopt(new ContainersSection("smart", u"Smart"));
    section->addContainerNode(a.node.get(), true);
    section->addContainerNode(hidden.node.get(), false);
    section->addContainerNode(c.node.get(), true);
    CountingSectionDelegate delegate;
    // Set after the three nodes are added, so the count starts at zero and covers only the changes
    // posted below.
    section->setDelegate(&delegate);
    // A new fake counts as empty with no persistent objects, so the middle node starts out hidden.
    EXPECT_EQ(nodesOf(*section), (std::vector<SidebarStructureNode*>{a.node.get(), c.node.get()}));

    hidden.graph->empty = false;
    // The post is what makes the section weigh the node again. The node must return between its
    // neighbours, not at the end, so the section has to remember the order of adding for hidden
    // nodes as well.
    hidden.graph->observers.postChange();
    EXPECT_EQ(nodesOf(*section),
              (std::vector<SidebarStructureNode*>{a.node.get(), hidden.node.get(), c.node.get()}));
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(delegate.last, section.get());

    // A change that leaves the same nodes shown is not passed on.
    hidden.tasks->observers.postChange();
    hidden.graph->observers.postChange();
    EXPECT_EQ(delegate.calls, 1);

    // The graph changes but the list posts. A change from either container must make the section
    // look at both, or the node would stay shown here.
    hidden.graph->empty = true;
    hidden.tasks->observers.postChange();
    EXPECT_EQ(nodesOf(*section), (std::vector<SidebarStructureNode*>{a.node.get(), c.node.get()}));
    EXPECT_EQ(delegate.calls, 2);
}

TEST(SidebarSection, AGoneDelegateIsNotToldAndTheSectionUnsubscribes)
{
    auto hidden = makeFakeNode("hidden");
    auto always = makeFakeNode("always");
    {
        // The section lives in this inner scope so that its destruction can be seen from outside,
        // through the observer lists of fakes that outlive it.
        auto section = adopt(new ContainersSection("smart", u"Smart"));
        section->addContainerNode(hidden.node.get(), false);
        section->addContainerNode(always.node.get(), true);
        {
            // The delegate goes before the section does, and nobody calls setDelegate(nullptr) for
            // it. The section must therefore notice by itself that it is gone.
            CountingSectionDelegate delegate;
            section->setDelegate(&delegate);
        }
        hidden.tasks->empty = false;
        hidden.tasks->observers.postChange(); // must not reach the destroyed delegate
        // The change is still handled without a delegate: the hidden node appears next to the one
        // that is always visible.
        EXPECT_EQ(section->items.size(), 2u);
    }
    EXPECT_TRUE(hidden.tasks->observers.empty());
    EXPECT_TRUE(hidden.graph->observers.empty());
    // One removal matches the one subscription. The always visible node was never subscribed to,
    // so nothing may be removed there either.
    EXPECT_EQ(hidden.tasks->observers.removed, 1);
    EXPECT_EQ(always.tasks->observers.removed, 0);
}

// A snapshot stands for its section by identifier alone. Two snapshots of one section at different
// moments are therefore equal even when their title, flags and items differ, so equal must not be
// read as unchanged; the items have to be compared separately.
TEST(SidebarSnapshot, EqualByIdentifierOnly)
{
    auto a = makeFakeNode("a"), b = makeFakeNode("b");
    StructureSection lists("lists", u"Lists", false, true);
    lists.items = {a.node};
    StructureSection renamed("lists", u"Other title", true, false);
    renamed.items = {b.node, a.node};
    // Same title, flags and items as the first section, so the identifier alone can make this one
    // unequal.
    StructureSection tags("tags", u"Lists", false, true);
    tags.items = {a.node};

    auto before = adopt(new SectionSnapshot(lists));
    auto other = adopt(new SectionSnapshot(renamed));
    auto differentId = adopt(new SectionSnapshot(tags));
    EXPECT_TRUE(before->isEqual(other.get()));
    // Equal objects must hash alike, or a hashed container would treat them as different keys.
    EXPECT_EQ(before->hash(), other->hash());
    EXPECT_FALSE(before->isEqual(differentId.get()));
    EXPECT_FALSE(before->isEqual(&lists)); // a live section is no snapshot
    EXPECT_FALSE(before->isEqual(nullptr));
    EXPECT_TRUE(before->hasHeader);
    EXPECT_TRUE(before->hasFooter);
}

// The snapshot takes its own copy of the item list and the title, while the nodes inside are
// shared. Later edits to the live section must not reach it, or a comparison of before and after
// would see no difference.
TEST(SidebarSnapshot, KeepsTheItemsOfItsMoment)
{
    auto a = makeFakeNode("a"), b = makeFakeNode("b");
    StructureSection lists("lists", u"Lists", false, true);
    lists.items = {a.node, b.node};
    auto snapshot = adopt(new SectionSnapshot(lists));
    lists.items = {b.node};
    lists.title = u"Changed";
    // Stops the test here if the size is wrong, since the next check indexes into the list.
    ASSERT_EQ(snapshot->itemsForComparison().size(), 2u);
    EXPECT_EQ(snapshot->itemsForComparison()[0].get(), a.node.get()); // the node itself, not a copy
    EXPECT_EQ(snapshot->title, u"Lists");
}

TEST(SidebarNode, EqualOverEqualContainers)
{
    // The first two nodes have separate fakes made with one name, so they cannot be equal by
    // address.
    auto one = makeFakeNode("same"), two = makeFakeNode("same"), other = makeFakeNode("other");
    EXPECT_TRUE(one.node->isEqual(two.node.get()));
    EXPECT_EQ(one.node->hash(), two.node->hash());
    EXPECT_FALSE(one.node->isEqual(other.node.get()));
}

// The list's locks come first, then the graph's, and unlocking runs the same sequence backwards.
// Locking does not count: a second lock logs nothing, one unlock undoes both, and a second unlock
// is silent too.
TEST(SidebarNode, LocksInOrderOnceAndUnlocksInReverse)
{
    CallLog log;
    auto parts = makeFakeNode("list", &log);
    parts.node->lockInterfaces();
    parts.node->lockInterfaces();
    EXPECT_EQ(log, (CallLog{"list.lock", "list.lockUX", "list.lockUI", "listGraph.lock"}));
    log.clear();
    parts.node->unlockInterfaces();
    EXPECT_FALSE(parts.node->isLocked());
    parts.node->unlockInterfaces();
    EXPECT_EQ(log, (CallLog{"listGraph.unlock", "list.unlockUI", "list.unlockUX", "list.unlock"}));
}

TEST(SidebarNode, SkipsDecoratorsAContainerLacks)
{
    CallLog log;
    auto parts = makeFakeNode("list", &log);
    // Without UX the list logs neither "lock" nor "lockUX", which leaves "lockUI" alone. The graph
    // without UX logs no lock at all.
    parts.tasks->hasUX = false;
    parts.tasks->hasCompletion = false;
    parts.graph->hasUX = false;
    parts.node->lockInterfaces();
    parts.node->unlockInterfaces();
    // The list has no completion decorator here, so the mode reaches the graph alone, as
    // "listGraph.setMode2".
    parts.node->setCompletionMode(2);
    EXPECT_EQ(log, (CallLog{"list.lockUI", "list.unlockUI", "listGraph.setMode2"}));
}

// A node can be given a function that makes its graph container instead of the container itself.
// Whatever was set on the node before the graph exists has to be remembered and applied when it is
// made.
TEST(SidebarNode, ALazyGraphIsMadeOnFirstUseWithTheNodesModeAndLock)
{
    CallLog log;
    auto tasks = adopt(new FakeTasksContainer("list", &log));
    auto graph = adopt(new FakeGraphContainer("listGraph", &log));
    int made = 0;
    auto node = adopt(new ContainerNode(u"list", u"Label", u"Id", {}, {}, tasks,
                                        ContainerNode::LazyGraphContainer([&] {
                                            ++made;
                                            return ObjPtr<TaskGraphContainerWrapper>(graph.get());
                                        })));
    // Mode and lock are set while there is no graph yet, so the node must hold on to both until
    // the first call of graphContainer().
    node->setCompletionMode(1);
    node->lockInterfaces();
    (void)node->hash();
    // Setting the mode, locking and hashing must all get by without calling the function.
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(node->hasGraphContainer());
    log.clear();
    EXPECT_EQ(node->graphContainer(), graph.get());
    // The second call returns the graph already made: the counter stays at 1 and the log gains no
    // second mode or lock.
    EXPECT_EQ(node->graphContainer(), graph.get());
    EXPECT_EQ(made, 1);
    // The new graph gets the mode first and then the lock, catching up with the state the node is
    // already in.
    EXPECT_EQ(log, (CallLog{"listGraph.setMode1", "listGraph.lock"}));
    log.clear();
    node->unlockInterfaces();
    // Although the graph was locked late, it takes its usual place in the reversed order, ahead of
    // the list's own locks.
    EXPECT_EQ(log, (CallLog{"listGraph.unlock", "list.unlockUI", "list.unlockUX", "list.unlock"}));
    // Nodes over other task containers are told apart without making a graph.
    auto other = makeFakeNode("other");
    auto lazyOther = adopt(new ContainerNode(u"x", u"Label", u"Id", {}, {}, other.tasks,
                                             ContainerNode::LazyGraphContainer([&] {
                                                 ++made;
                                                 return ObjPtr<TaskGraphContainerWrapper>(other.graph.get());
                                             })));
    // The task containers already differ, which settles the answer before a graph is needed.
    // Comparing nodes must not make a graph as a side effect.
    EXPECT_FALSE(lazyOther->isEqual(node.get()));
    EXPECT_FALSE(lazyOther->hasGraphContainer());
}

class SidebarModelNodes : public FacadeTest::FacadeFixture {};

TEST_F(SidebarModelNodes, ListNodeFollowsItsListAndRenames)
{
    ListWrapper* list = this->list("Errands");
    auto node = adopt(new ListContainerNode(list));
    EXPECT_EQ(node->analyticsLabel(), u"List");
    EXPECT_EQ(node->container(), list->container());
    EXPECT_EQ(node->graphContainer(), list->graphContainer());
    // Nothing is committed or posted between this and the checks, so the node has to read the
    // title from the list each time and not keep a copy.
    list->setTitle(u"Shopping");
    EXPECT_EQ(node->title(), u"Shopping");
    EXPECT_EQ(node->accessibilityIdentifier(), u"Shopping");
    // Renaming the node writes through to the list, and the node then shows the list's new title.
    node->rename(u"Groceries");
    EXPECT_EQ(list->title(), u"Groceries");
    EXPECT_EQ(node->editableTitle(), u"Groceries");
    EXPECT_GT(node->maxTitleLength(), 0);
    EXPECT_NE(node->description().find(u"\"Groceries\" items: 0"), std::u16string::npos);
    // A list node offers no handler for new tasks, unlike the tag node below, so callers must test
    // the handler before calling it.
    EXPECT_FALSE(node->newTaskHandler());
}

TEST_F(SidebarModelNodes, TagNodeShowsTheTagAndTagsNewTasks)
{
    TagWrapper* tag = facade->createNewTag();
    tag->setTitle(u"Home");
    ASSERT_TRUE(facade->commitChanges());
    auto node = adopt(new TagContainerNode(tag));
    EXPECT_EQ(node->title(), u"Home");
    EXPECT_EQ(node->accessibilityIdentifier(), u"Home");
    EXPECT_EQ(node->analyticsLabel(), u"Tag");
    EXPECT_EQ(node->icon(), nullptr);
    ASSERT_NE(node->container(), nullptr);
    ASSERT_NE(node->graphContainer(), nullptr);

    // The task is made without the tag, so finding the tag on it at the end can only be the
    // handler's work.
    TaskWrapper* task = this->task(this->list("Inbox"), "Paint");
    auto handler = node->newTaskHandler();
    ASSERT_TRUE(handler);
    node = nullptr; // the handler keeps the node and its tag
    handler(task);
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_TRUE(task->hasTag(tag));
}

} // namespace
