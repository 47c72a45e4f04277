// Container wrappers over a facade's database: the decorator stack of every
// container the facade and the object wrappers hand out, index paths, the
// lists wrapper's default-list stub, row changes, header rows, filters and
// the task wrapper's link, tag and picker containers.

#include "Model/Bridging/ContainerWrapper.h"
#include "Foundation/ContainerUIDecorator.h"
#include "Foundation/Section.h"
#include "Graph/GraphContainerDecorator.h"
#include "Model/Bridging/ContainerWrapperBuilder.h"
#include "Model/Bridging/DefaultListStubWrapper.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/SearchResultsContainerWrapper.h"
#include "Model/Bridging/StubTasksContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/ListContentsContainer.h"
#include "Model/ListGraphContainer.h"
#include "Model/Location.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"
#include "support/ActionCounter.h"
#include "support/FacadeTestSupport.h"
#include "support/ListContainer.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using FacadeTest::FacadeFixture;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;
// The index paths that match no row carry this value in both the item and the section.
constexpr uint64_t NotFound = ContainerWrapper::NotFound;

// The class names of the wrapper's stack, outermost first, read from its
// description (one "\n\t<class><address>" line per container).
std::vector<std::string> stackOf(const ObjectWrapper* wrapper)
{
    // An absent wrapper gives the same empty list as a wrapper whose description has no container
    // lines, so callers that must tell the two apart check the pointer first.
    std::vector<std::string> names;
    if (!wrapper)
        return names;
    // Each UTF-16 unit is narrowed to one char, which is enough for the ASCII class names and
    // markers searched for below.
    std::u16string text = wrapper->description();
    std::string ascii(text.begin(), text.end());
    // The search resumes one character after the last match, so back-to-back container lines are
    // all found. Text before the first "\n\t", such as the wrapper's own line, adds no name.
    for (size_t at = ascii.find("\n\t"); at != std::string::npos; at = ascii.find("\n\t", at + 1)) {
        // Detail lines such as OBJECTS and SECTIONS are indented by two tabs. They share the
        // "\n\t" start with container lines, and without this test they would be read as class
        // names.
        if (ascii.compare(at + 2, 1, "\t") == 0)
            continue;
        // The name runs from after the two marker characters to the '<' that opens the address:
        // for "\n\tListsContainer<" the result is "ListsContainer".
        size_t end = ascii.find('<', at);
        names.push_back(ascii.substr(at + 2, end - at - 2));
    }
    return names;
}

// Adds makers for people and places to the facade fixture. Both return the model object rather
// than its wrapper, and neither commits, so a test has to call commitChanges() before it expects
// stored rows.
class ContainerFixture : public FacadeFixture {
protected:
    Delegate* newDelegate(const char16_t* name)
    {
        // The object is created straight in the database, and its name is then set through the
        // wrapper the factory gives for it. A test that needs the wrapper asks the factory again
        // with the returned object.
        auto* person = dynamic_cast<Delegate*>(facade->database()->createObject(DataManager::delegateEntity()));
        facade->wrapperFactory()->wrapperForDelegate(person)->setName(name);
        return person;
    }
    Location* newLocation(const char16_t* title)
    {
        // Works as newDelegate() does: a model object from the database, titled through its
        // wrapper, left uncommitted.
        auto* place = dynamic_cast<Location*>(facade->database()->createObject(DataManager::locationEntity()));
        facade->wrapperFactory()->wrapperForLocation(place)->setTitle(title);
        return place;
    }
};

// Builds one object of each kind, then compares the stack read from each wrapper with a table.
// Adding, dropping or reordering a decorator in any listed container has to be matched by a change
// to its row here.
TEST_F(ContainerFixture, EveryCatalogueContainerHasItsDecoratorStack)
{
    ListWrapper* home = list("Home");
    // The new local hides the fixture's task() method from its own initializer onwards, so the
    // call needs this->.
    TaskWrapper* task = this->task(home, "Pack");
    TagWrapper* tag = facade->createNewTag();
    DelegateWrapper* person = facade->wrapperFactory()->wrapperForDelegate(newDelegate(u"Ann"));
    LocationWrapper* place = facade->wrapperFactory()->wrapperForLocation(newLocation(u"Office"));
    // The commit has to come before the table is built: a task that was not stored yet has no tags
    // container, and its assigned tags picker is null.
    ASSERT_TRUE(facade->commitChanges());

    // Short names for the decorators of plain containers; the graph ones follow under their own
    // names, so that the table rows stay readable.
    const std::string UI = "ContainerUIDecorator", UX = "ContainerUXDecorator",
                      Flat = "ContainerFlatSectioningDecorator", Done = "CompletionContainerDecorator",
                      Late = "OverdueTrackingContainerDecorator", Filter = "FilteringDecorator";
    const std::string GUX = "GraphContainerUXDecorator", GDone = "CompletionGraphContainerDecorator",
                      GLate = "OverdueTrackingGraphContainerDecorator",
                      Imaginary = "ImaginaryEdgesGraphContainerDecorator";
    // The tag containers are made anew on each call. These two references keep them alive while
    // the table holds bare pointers to them, and serve the identity checks at the end.
    ObjPtr<ContainerWrapper> tagged = facade->containerForTag(tag);
    ObjPtr<ObjectWrapper> taggedGraph = facade->graphContainerForTag(tag);
    // A stub made after the first list: no container, and the null graph.
    DefaultListStubWrapper* stub = facade->containerLists()->defaultListStub();
    // The pickers come as owning pointers, and the table below stores bare ones, so this array has
    // to outlive the loop. The order matters too, because the table picks them by index: even
    // places are assigned, odd ones not assigned.
    ObjPtr<ContainerWrapper> pickers[] = {
        task->detachAssignedTagsContainerForUI(),      task->detachNotAssignedTagsContainerForUI(),
        task->detachAssignedDelegatesContainerForUI(), task->detachNotAssignedDelegatesContainerForUI(),
        task->detachAssignedLocationsContainerForUI(), task->detachNotAssignedLocationsContainerForUI(),
    };
    // The expected stack is listed outermost first, as stackOf() returns it, so the last name is
    // the undecorated root. An empty list stands for a wrapper that describes no container at all.
    struct Case {
        const char* accessor;
        ObjectWrapper* wrapper;
        std::vector<std::string> stack;
    } cases[] = {
        {"containerAllTasks", facade->containerAllTasks(), {UI, Done, Late, "AllTasksContainer"}},
        {"containerDelegatedTasks", facade->containerDelegatedTasks(), {UI, Flat, UX, Done, "DelegatedTasksContainer"}},
        {"containerActualTasks",
         facade->containerActualTasks(),
         {UI, Flat, "ContainerIdleUXDecorator", "ActualTasksContainer"}},
        {"containerDueSoon", facade->containerDueSoon(), {UI, Flat, UX, "UpcomingTasksContainer"}},
        {"containerDueToday", facade->containerDueToday(), {UI, Flat, UX, Done, "TodayTasksContainer"}},
        {"containerAnytime", facade->containerAnytime(), {UI, Flat, UX, Done, Late, "AnytimeTasksContainer"}},
        {"containerCompleteTasks", facade->containerCompleteTasks(), {UI, Flat, UX, "CompleteTasksContainer"}},
        {"containerCircleTasks", facade->containerCircleTasks(), {UI, Flat, UX, Late, "CircleTasksContainer"}},
        {"containerOverdueTasks", facade->containerOverdueTasks(), {UI, Flat, UX, "OverdueTasksContainer"}},
        {"containerForTag", tagged.get(), {UI, Flat, UX, Done, Late, "TaggedTasksContainer"}},
        {"searchResultsContainer", facade->searchResultsContainer(), {UI, "SearchResultsContainer"}},
        {"containerTags", facade->containerTags(), {"TagsContainer"}},
        {"containerDelegates", facade->containerDelegates(), {UI, "DelegatesContainer"}},
        {"containerLocations", facade->containerLocations(), {UI, "LocationsContainer"}},
        {"containerActiveLocations", facade->containerActiveLocations(), {"ActiveLocationsContainer"}},
        {"containerLists", facade->containerLists(), {"ListsContainer"}},
        {"list container", home->container(), {UI, Flat, UX, Done, Late, "ListContentsContainer"}},
        {"delegate tasks", person->tasks(), {UI, Flat, Late, "DelegateTasksContainer"}},
        {"location tasks", place->tasks(), {UI, Flat, Late, "LocationTasksContainer"}},
        {"task enables", task->enables(), {"TaskDependentTasksContainer"}},
        {"task dependsFrom", task->dependsFrom(), {"TaskEnablingTasksContainer"}},
        {"task tags", task->tags(), {"AssignedTagsContainer"}},
        {"assigned tags picker", pickers[0].get(), {UI, "AssignedTagsContainer"}},
        {"other tags picker", pickers[1].get(), {UI, Filter, "NotAssignedTagsContainer"}},
        {"assigned delegate picker", pickers[2].get(), {UI, "AssignedDelegatesContainer"}},
        {"other delegates picker", pickers[3].get(), {UI, Filter, "NotAssignedDelegatesContainer"}},
        {"assigned location picker", pickers[4].get(), {UI, "AssignedLocationsContainer"}},
        {"other locations picker", pickers[5].get(), {UI, Filter, "NotAssignedLocationsContainer"}},
        {"graphContainerCircles", facade->graphContainerCircles(), {GUX, GLate, "CirclesGraphContainer"}},
        {"graphContainerActual", facade->graphContainerActual(), {GUX, GLate, "ActualTasksGraphContainer"}},
        {"graphContainerDelegated",
         facade->graphContainerDelegated(),
         {Imaginary, GUX, GDone, GLate, "DelegatedTasksGraphContainer"}},
        {"graphContainerCompleted", facade->graphContainerCompleted(), {GUX, "CompleteTasksGraphContainer"}},
        {"graphContainerOverdue",
         facade->graphContainerOverdue(),
         {Imaginary, GUX, GLate, "OverdueTasksGraphContainer"}},
        {"graphContainerDueToday",
         facade->graphContainerDueToday(),
         {Imaginary, GUX, GDone, GLate, "TodayTasksGraphContainer"}},
        {"graphContainerDueSoon", facade->graphContainerDueSoon(), {Imaginary, GUX, "UpcomingTasksGraphContainer"}},
        {"graphContainerAnytime", facade->graphContainerAnytime(), {Imaginary, GUX, GDone, "AnytimeGraphContainer"}},
        {"graphContainerForTag", taggedGraph.get(), {Imaginary, GUX, GDone, GLate, "TaggedTasksGraphContainer"}},
        {"list graphContainer", home->graphContainer(), {GUX, GDone, GLate, "ListGraphContainer"}},
        {"location tasksGraph", place->tasksGraph(), {GLate, "GenericGraphContainerSectionedByList"}},
        {"stub list container", stub->container(), {}},
        {"stub list graphContainer", stub->graphContainer(), {"NULL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessor);
        // A null wrapper would also give an empty stack and so pass for the stub list's row; this
        // check stops the test before that can happen.
        ASSERT_NE(c.wrapper, nullptr);
        EXPECT_EQ(stackOf(c.wrapper), c.stack);
    }
    // The kept ones are kept; the per-tag one is new each time.
    EXPECT_EQ(facade->containerAnytime(), facade->containerAnytime());
    // Asking a list for its container twice gives the same wrapper, so callers may compare it by
    // pointer.
    EXPECT_EQ(home->container(), home->container());
    // The contents of one list count as single-sectioned, while the Anytime container, which
    // groups tasks from different lists, does not.
    EXPECT_TRUE(home->container()->isSingleSectioned());
    EXPECT_FALSE(facade->containerAnytime()->isSingleSectioned());
    // Both tag wrappers are held at the same time, so a difference in address proves two objects
    // and cannot be hidden by reuse of freed memory.
    ObjPtr<TasksContainerWrapper> again = facade->containerForTag(tag);
    EXPECT_NE(again.get(), tagged.get());
    EXPECT_NE(again->container(), tagged->container());
    // The second call shares nothing with the first: the decorated top differs, and so does the
    // root underneath it.
    EXPECT_NE(again->rootContainer(), tagged->rootContainer());
    EXPECT_EQ(facade->graphContainerDueToday(), facade->graphContainerDueToday());
    // The temporary lives until the end of the statement and taggedGraph is still held, so here
    // too the two addresses belong to two live objects.
    EXPECT_NE(facade->graphContainerForTag(tag).get(), taggedGraph.get());
    EXPECT_EQ(home->graphContainer(), home->graphContainer());
}

// Builds a wrapper over the same list contents for several masks and checks which interfaces
// answer. An interface whose decorator is not in the stack is reported as null, so callers have to
// test it before use.
TEST_F(ContainerFixture, InterfacesFollowTheDecoratorsOfTheMask)
{
    ListWrapper* home = list("Home");
    ASSERT_TRUE(facade->commitChanges());
    auto* contents = home->list()->contentsContainer();
    struct Case {
        // Bits are combined freely. 0x37 is 0x23 with 0x10 and 0x04 added: 0x10 brings the flat
        // interface, as its own row shows, and 0x04 brings UX, which 0x08 also does by itself.
        uint32_t mask;
        bool ui, ux, flat, completion;
    } cases[] = {
        {0x00, false, false, false, false}, {0x23, true, false, false, true}, {0x08, false, true, false, false},
        {0x10, false, false, true, false},  {0x37, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto wrapper = ContainerWrapperBuilder::wrapperForTaskContainer(contents, facade->wrapperFactory(), c.mask);
        EXPECT_EQ(wrapper->interfaceUI() != nullptr, c.ui);
        EXPECT_EQ(wrapper->interfaceUX() != nullptr, c.ux);
        EXPECT_EQ(wrapper->interfaceFlat() != nullptr, c.flat);
        EXPECT_EQ(wrapper->interfaceCompletion() != nullptr, c.completion);
        // None of these masks adds a filter, so the filtering interface stays null in each case.
        EXPECT_EQ(wrapper->interfaceFiltering(), nullptr);
        // Whatever is stacked on top, the root is still the very container that was passed in.
        EXPECT_EQ(wrapper->rootContainer(), contents);
        // With mask 0 nothing is wrapped around the contents, so top and root are one object; with
        // any of the other masks the top is a decorator.
        EXPECT_EQ(wrapper->container() == contents, c.mask == 0);
    }
}

// Lists the class names of a graph stack, outermost first, by following the decorator pointers
// instead of parsing a description as stackOf() does. It therefore works on a bare container that
// has no wrapper.
std::vector<std::string> graphStackOf(ZDatabase::GraphContainer* container)
{
    std::vector<std::string> names;
    while (container) {
        names.push_back(container->className());
        // The cast fails on the first container that is not a decorator. That one is the root: its
        // name is already in the list, and the null assigned next ends the loop.
        auto* decorator = dynamic_cast<ZDatabase::GraphContainerDecorator*>(container);
        container = decorator ? decorator->decorated() : nullptr;
    }
    return names;
}

// Checks that the order of graph decorators is fixed by the builder and not by the mask, and that
// the user setting can take out the imaginary links even when the mask asks for them.
TEST_F(ContainerFixture, GraphMasksStackInOrderAndTheSettingDropsImaginaryLinks)
{
    ListWrapper* home = list("Home");
    ASSERT_TRUE(facade->commitChanges());
    auto graph = adopt(new ListGraphContainer());
    // The graph container is tied to its list and the task pool before it is decorated; each case
    // then stacks new decorators over this same root.
    ASSERT_TRUE(graph->initWithList(home->list(), facade->taskPool()));
    const std::string Late = "OverdueTrackingGraphContainerDecorator", Done = "CompletionGraphContainerDecorator",
                      UX = "GraphContainerUXDecorator", Imaginary = "ImaginaryEdgesGraphContainerDecorator",
                      Root = "ListGraphContainer";
    // Comparing rows gives the bits: 0x44 and 0x06 share 0x04 and UX, which leaves 0x40 for the
    // imaginary links and 0x02 for completion. In 0x47 the remaining 0x01 brings overdue tracking,
    // and 0x20 in 0x21 adds no graph decorator.
    struct Case {
        uint32_t mask;
        // Three states are needed: unset, false and true. Unset and false give the same stack, so
        // the links are on by default.
        std::optional<bool> disableImaginaryLinks;
        std::vector<std::string> stack;
    } cases[] = {
        {0x00, std::nullopt, {Root}},
        {0x47, std::nullopt, {Imaginary, UX, Done, Late, Root}},
        {0x47, false, {Imaginary, UX, Done, Late, Root}},
        {0x47, true, {UX, Done, Late, Root}},
        {0x21, std::nullopt, {Late, Root}},
        {0x44, std::nullopt, {Imaginary, UX, Root}},
        {0x06, std::nullopt, {UX, Done, Root}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // The key is removed before each case so that a value from the previous one cannot leak
        // in. As the last case sets nothing, the key is also gone when the loop ends.
        Platform::UserDefaults::standard().removeKey("DisableImaginaryLinks");
        if (c.disableImaginaryLinks)
            Platform::UserDefaults::standard().setBool("DisableImaginaryLinks", *c.disableImaginaryLinks);
        // The setting has to be in place before this call, since it decides the stack while the
        // decorators are being put on.
        auto top = ContainerWrapperBuilder::decorateTaskGraphContainer(graph.get(), facade->taskPool(), c.mask);
        EXPECT_EQ(graphStackOf(top.get()), c.stack);
    }
}

// The setting is looked at when a graph is first asked for. The facade then keeps that graph, so a
// later change of the setting affects just the graphs that are not built yet.
TEST_F(ContainerFixture, AKeptGraphKeepsTheSettingItWasBuiltWith)
{
    Platform::UserDefaults::standard().setBool("DisableImaginaryLinks", true);
    std::vector<std::string> built = stackOf(facade->graphContainerDueSoon());
    // Without the setting this stack would begin with ImaginaryEdgesGraphContainerDecorator; the
    // rest of it is unchanged.
    EXPECT_EQ(built, (std::vector<std::string>{"GraphContainerUXDecorator", "UpcomingTasksGraphContainer"}));
    Platform::UserDefaults::standard().setBool("DisableImaginaryLinks", false);
    EXPECT_EQ(stackOf(facade->graphContainerDueSoon()), built);
    // This graph is requested for the first time here, after the setting went back to false, so it
    // does get the imaginary links as its outermost layer.
    EXPECT_EQ(stackOf(facade->graphContainerAnytime()).front(), "ImaginaryEdgesGraphContainerDecorator");
}

// Sections given by hand, so that one of them can be empty.
class FixedSections : public QuilloryTest::ListContainer {
public:
    // Each pair is the start and the length of a section, so {2, 3} covers the flat indexes 2, 3
    // and 4.
    std::vector<std::pair<uint64_t, uint64_t>> sections;
    // Fixed at 5 whatever the sections say. Index 0 is thus below the count even with no sections,
    // and a not-found result in that case follows from the sections.
    uint64_t count() override { return 5; }
    bool supportsSectioning() override { return true; }
    uint64_t sectionsCount() override { return sections.size(); }
    ZFoundation::TRange rangeForSectionAtIndex(uint64_t index) override
    {
        // There is no bounds check, so the index must be below sectionsCount().
        return {sections[index].first, sections[index].second};
    }
};

// Turns a flat index into the item within a section, and the section. For {0, 2} and {2, 3}, index
// 4 lies in section 1 and its item is 4 - 2 = 2. Index 5 is just past the last row and gives
// NotFound twice.
TEST(ContainerWrapperIndexPaths, FlatIndexesToItemAndSection)
{
    struct Case {
        // An empty section owns no index: with {0, 2}, {2, 0}, {2, 3}, index 2 is the start of
        // both later sections but belongs to section 2, the one that has rows.
        std::vector<std::pair<uint64_t, uint64_t>> sections;
        uint64_t index;
        IndexPath path;
    } cases[] = {
        {{{0, 2}, {2, 3}}, 0, {0, 0}},
        {{{0, 2}, {2, 3}}, 1, {1, 0}},
        {{{0, 2}, {2, 3}}, 2, {0, 1}},
        {{{0, 2}, {2, 3}}, 4, {2, 1}},
        {{{0, 2}, {2, 3}}, 5, {NotFound, NotFound}},
        {{{0, 2}, {2, 0}, {2, 3}}, 2, {0, 2}},
        {{{0, 2}, {2, 0}, {2, 3}}, 1, {1, 0}},
        {{{0, 0}}, 0, {NotFound, NotFound}},
        {{}, 0, {NotFound, NotFound}},
    };
    for (const Case& c : cases) {
        auto container = adopt(new FixedSections());
        container->sections = c.sections;
        // No wrapper factory is passed; the test asks for paths alone and requests no row
        // wrappers.
        auto wrapper = adopt(new ContainerWrapper(container.get(), nullptr));
        IndexPath path = wrapper->indexPathAtIndex(c.index);
        EXPECT_EQ(path.item, c.path.item) << c.index << " of " << c.sections.size() << " sections";
        EXPECT_EQ(path.section, c.path.section) << c.index << " of " << c.sections.size() << " sections";
    }
}

// Checks the lookups of one container against each other: index to wrapper, wrapper to index, and
// index path to wrapper, over two lists of two and three tasks.
TEST_F(ContainerFixture, RowsSectionsAndIndexesOfTaskWrappers)
{
    ListWrapper* home = list("Home");
    ListWrapper* work = list("Work");
    std::vector<TaskWrapper*> homeTasks = {task(home, "a"), task(home, "b")};
    std::vector<TaskWrapper*> workTasks = {task(work, "c"), task(work, "d"), task(work, "e")};
    ASSERT_TRUE(facade->commitChanges());
    TasksContainerWrapper* all = facade->containerAllTasks();
    // The all-tasks stack has no flat sectioning, so section headers take up no rows and the count
    // is simply 2 + 3.
    ASSERT_EQ(all->objectsCount(), 5u);
    ASSERT_EQ(all->sectionsCount(), 2u);
    EXPECT_EQ(all->titleForSectionAtIndex(0), u"Home");
    // The range is start and length: the section for Work begins after the two Home tasks and
    // holds three.
    EXPECT_EQ(all->rangeForSectionAtIndex(1), std::make_pair(uint64_t(2), uint64_t(3)));
    EXPECT_EQ(all->indexPathAtIndex(4), (IndexPath{2, 1}));
    // Item 1 of section 1 is flat index 2 + 1 = 3. Wrappers can be compared by pointer, as both
    // lookups return the same one for a task.
    EXPECT_EQ(all->objectAtIndexPath({1, 1}).get(), all->objectAtIndex(3).get());
    // Section 1 has items 0 to 2, so item 3 is past its end and gives null instead of running on.
    EXPECT_EQ(all->objectAtIndexPath({3, 1}).get(), nullptr);
    for (uint64_t i = 0; i < 5; ++i) {
        ObjPtr<ObjectWrapper> row = all->objectAtIndex(i);
        EXPECT_EQ(all->indexOfObject(row.get()), i);
    }
    EXPECT_EQ(all->objectAtIndex(0).get(), homeTasks[0]);

    // A task that is not in the container, and a wrapper of no row.
    TaskWrapper* fresh = task(home, "new");
    EXPECT_EQ(all->indexOfObject(fresh), NotFound);
    // This wrapper stands for no object at all, and looking it up has to end in NotFound as well.
    auto loose = adopt(new ObjectWrapper(nullptr));
    EXPECT_EQ(all->indexOfObject(loose.get()), NotFound);
    // The task is stored and has a row in the all-tasks container, but it belongs to the other
    // list.
    EXPECT_EQ(home->container()->indexOfObject(workTasks[0]), NotFound);
}

TEST_F(ContainerFixture, TheEmptyListsWrapperShowsTheDefaultListStub)
{
    ListsContainerWrapper* lists = facade->containerLists();
    EXPECT_EQ(lists->objectsCount(), 1u);
    EXPECT_EQ(lists->persistentObjectsCount(), 1u);
    EXPECT_FALSE(lists->isEmpty());
    ObjPtr<ObjectWrapper> first = lists->objectAtIndex(0);
    auto* stub = dynamic_cast<ListWrapper*>(first.get());
    ASSERT_NE(stub, nullptr);
    EXPECT_TRUE(stub->isStub());
    EXPECT_EQ(stub, lists->defaultListStub());
    // While the stub is shown, the index is not looked at: any row or path asked for here, even
    // far out of range, yields the same stub.
    EXPECT_EQ(lists->objectAtIndex(7).get(), stub);
    EXPECT_EQ(lists->objectAtIndexPath({3, 2}).get(), stub);
    EXPECT_EQ(facade->defaultList(), stub);

    // The stub's tasks: nothing at all, equal to nothing.
    TasksContainerWrapper* none = stub->container();
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_TRUE(none->isSingleSectioned());
    // Equality is refused even against itself, so comparing two stub containers cannot be used to
    // detect that nothing changed.
    EXPECT_FALSE(none->isEqual(none));
    EXPECT_EQ(none->indexOfObject(stub), NotFound);
    // The completion interface is the wrapper itself rather than null, unlike an ordinary wrapper
    // built without that decorator.
    EXPECT_EQ(none->interfaceCompletion(), none);
    EXPECT_EQ(none->objectAtIndex(0).get(), nullptr);
    EXPECT_EQ(none->indexPathAtIndex(0), (IndexPath{NotFound, NotFound}));
    std::u16string text = none->description();
    EXPECT_EQ(text.rfind(u"<StubTasksContainerWrapper: ", 0), 0u);
    EXPECT_NE(text.find(u"> - NULL<"), std::u16string::npos);
    EXPECT_EQ(text.back(), u'\n');
    // The lists: the wrapper, then its one container with rows and sections.
    text = lists->description();
    // The first line names the wrapper and its container; the container's own entry follows after
    // a blank line. Its "OBJECTS: 0" shows that the stub row exists in the wrapper alone.
    EXPECT_NE(text.find(u"> - ListsContainer<"), std::u16string::npos);
    EXPECT_NE(text.find(u"\n\n\tListsContainer<"), std::u16string::npos);
    EXPECT_NE(text.find(u">\n\t\tOBJECTS: 0\n\t\tSECTIONS: "), std::u16string::npos);
}

TEST_F(ContainerFixture, NewListsFollowTheStubAndEachOther)
{
    // Reads the lists table with SQL, so it shows what is stored and not what the wrappers hold in
    // memory. Rows come in weight order.
    auto weights = [&] {
        return DatabaseTest::dump(facade->database(), "SELECT title, orderWeight FROM lists ORDER BY orderWeight");
    };
    // No list: the stub becomes "Tasks" at 1, the new one goes at 2; a
    // second one before the commit goes after it and makes no other list.
    facade->containerLists()->createNewList()->setTitle(u"Home");
    facade->containerLists()->createNewList()->setTitle(u"Work");
    ASSERT_TRUE(facade->commitChanges());
    // The stub was turned into a real list with weight 1 before Home was added, which is why three
    // rows are stored after two calls.
    EXPECT_EQ(weights(), "Tasks|1.0\nHome|2.0\nWork|3.0\n");
    EXPECT_EQ(facade->containerLists()->objectsCount(), 3u);
    EXPECT_FALSE(facade->defaultList()->isStub());

    // Stored weights 1, 2, 3 and then 5 after a move: the next is 6.
    auto* work = dynamic_cast<ListWrapper*>(facade->containerLists()->objectAtIndex(2).get());
    work->list()->setOrderWeight(5);
    ASSERT_TRUE(facade->commitChanges());
    // The new weight is the highest one plus one, not the number of lists plus one: 5 + 1 = 6,
    // where counting would have given 4.
    facade->createNewList()->setTitle(u"Later");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(weights(), "Tasks|1.0\nHome|2.0\nWork|5.0\nLater|6.0\n");

    // keepDefaultListIfNeeded does nothing while lists exist.
    facade->containerLists()->keepDefaultListIfNeeded();
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(facade->containerLists()->objectsCount(), 4u);
}

// The row lists are optional: no value means that no change is being delivered, while an empty
// list means that a change is under way but has no rows of that kind.
TEST_F(ContainerFixture, RowChangesExistOnlyDuringALockedChange)
{
    ContainerWrapper* delegates = facade->containerDelegates();
    ASSERT_NE(delegates->interfaceUI(), nullptr);
    newDelegate(u"Bea");
    ASSERT_TRUE(facade->commitChanges());
    // Bea was stored without a UI lock, and after the commit there is nothing left to ask about.
    EXPECT_EQ(delegates->rowsToMove(), std::nullopt);
    EXPECT_EQ(delegates->rowsToInsert(), std::nullopt);

    // From here on, changes are delivered to observers with their row lists, which can be read
    // while the callback runs.
    delegates->lockUI();
    auto observer = adopt(new ActionCounter());
    std::optional<std::vector<uint64_t>> inserted, removed;
    std::optional<std::vector<RowMove>> moved;
    // The lists are copied inside the callback, because after it returns the wrapper answers with
    // no value again, as the check below shows.
    observer->onCall = [&] {
        inserted = delegates->rowsToInsert();
        removed = delegates->rowsToRemove();
        moved = delegates->rowsToMove();
    };
    // The same observer is added twice on purpose: one commit must still lead to one call.
    delegates->addChangeObserver(observer.get(), &ActionCounter::count);
    delegates->addChangeObserver(observer.get(), &ActionCounter::count);
    newDelegate(u"Ann");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(observer->calls, 1);
    // Ann sorts before Bea, so the new row is 0. Bea's shift from row 0 to row 1 follows from the
    // insertion and is not reported as a move.
    EXPECT_EQ(inserted, std::vector<uint64_t>{0});
    EXPECT_EQ(removed, std::vector<uint64_t>{});
    EXPECT_EQ(moved, std::vector<RowMove>{});
    EXPECT_EQ(delegates->rowsToInsert(), std::nullopt);

    // Removed observers hear nothing more.
    delegates->removeChangeObserver(observer.get());
    delegates->removeChangeObserver(observer.get());
    newDelegate(u"Cid");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(observer->calls, 1);
}

// A locked UX layer holds new rows back, yet persistent observers are still told when the stored
// data changes.
TEST_F(ContainerFixture, PersistentObserversHearStoredChangesThroughALockedStack)
{
    ListWrapper* home = list("Home");
    task(home, "a");
    ASSERT_TRUE(facade->commitChanges());
    TasksContainerWrapper* anytime = facade->containerAnytime();
    // One header row for Home plus one task.
    ASSERT_EQ(anytime->objectsCount(), 2u);
    anytime->lockUX();
    EXPECT_TRUE(anytime->isLockedUX());
    auto shown = adopt(new ActionCounter());
    auto stored = adopt(new ActionCounter());
    bool countChanged = false;
    // The flag is read during the callback, where it describes the change being delivered.
    stored->onCall = [&] { countChanged = anytime->persistentObjectCountDidChange(); };
    anytime->addChangeObserver(shown.get(), &ActionCounter::count);
    anytime->addPersistentChangeObserver(stored.get(), &ActionCounter::count);
    task(home, "b");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(stored->calls, 1);
    EXPECT_TRUE(countChanged);
    EXPECT_NE(anytime->description().find(u"ContainerUXDecorator<"), std::u16string::npos);
    EXPECT_NE(anytime->description().find(u" LOCKED\n\t\tOBJECTS: "), std::u16string::npos);
    // Unlocking lets the held task through. The UX layer lies below flat sectioning, so its count
    // of 2 is tasks alone, without the header row.
    anytime->unlockUX();
    // Unlocked, the held row comes in: two tasks under one section.
    EXPECT_NE(anytime->description().find(u" UNLOCKED\n\t\tOBJECTS: 2\n\t\tSECTIONS: 1\n"), std::u16string::npos);
    // The facade keeps this wrapper, while both counters are locals of the test, so they are taken
    // off before they go away.
    anytime->removeChangeObserver(shown.get());
    anytime->removePersistentChangeObserver(stored.get());
}

// In a flat stack each section header takes a row of its own, so Home with two tasks has three
// rows, the header first.
TEST_F(ContainerFixture, HeaderRowsOfAFlatStack)
{
    ListWrapper* home = list("Home");
    task(home, "a");
    task(home, "b");
    ASSERT_TRUE(facade->commitChanges());
    TasksContainerWrapper* anytime = facade->containerAnytime();
    ContainerFlatSectioningWrapper* flat = anytime->interfaceFlat();
    ASSERT_NE(flat, nullptr);
    ASSERT_EQ(anytime->objectsCount(), 3u);
    struct Case {
        // Rows 1 and 2 are tasks and row 3 is past the end. All three get the same answers, so a
        // title of "UNDEFINED" or a count of -1 does not tell whether the row exists.
        uint64_t row;
        bool header;
        std::u16string title;
        int64_t count;
    } cases[] = {
        {0, true, u"Home", 2},
        {1, false, u"UNDEFINED", -1},
        {2, false, u"UNDEFINED", -1},
        {3, false, u"UNDEFINED", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flat->isSectionHeaderRowAtIndex(c.row), c.header) << c.row;
        EXPECT_EQ(flat->sectionTitleForRowAtIndex(c.row), c.title) << c.row;
        EXPECT_EQ(flat->numberOfObjectsInSectionForRowAtIndex(c.row), c.count) << c.row;
    }
    EXPECT_EQ(flat->sectionHeaderIndexes(), std::vector<uint64_t>{0});
    // A header row's wrapper stands for its section, held by the caller.
    ObjPtr<ObjectWrapper> header = anytime->objectAtIndex(0);
    ASSERT_NE(header, nullptr);
    EXPECT_NE(dynamic_cast<ZFoundation::Section*>(header->object()), nullptr);
    // The caller's pointer is the one reference to this wrapper, so it goes away with that
    // pointer; a bare pointer to it must not be kept.
    EXPECT_EQ(header->retainCount(), 1);
}

// Mode -1 hides completed tasks and mode 0 shows them again. The counts include the header row, so
// the list has 1 + 1 rows in the first mode and 1 + 2 in the second.
TEST_F(ContainerFixture, CompletionModeHidesCompletedTasksOfTheList)
{
    ListWrapper* home = list("Home");
    task(home, "open");
    task(home, "done")->setComplete(true);
    ASSERT_TRUE(facade->commitChanges());
    TasksContainerWrapper* contents = home->container();
    // Both mode changes are made between lock() and unlock(), and the row count follows each of
    // them at once, before the unlock.
    contents->lock();
    contents->setMode(-1);
    EXPECT_EQ(contents->mode(), -1);
    EXPECT_EQ(contents->objectsCount(), 2u); // header and the open task
    contents->setMode(0);
    EXPECT_EQ(contents->objectsCount(), 3u);
    contents->unlock();
}

// The query is split into lower-case tokens, and a task has to match them all: "Buy  MILK" finds
// one task although two contain "buy".
TEST_F(ContainerFixture, SearchResultsFollowTheQuery)
{
    ListWrapper* home = list("Home");
    task(home, "Buy milk");
    task(home, "Buy bread");
    task(home, "Call Ann");
    ASSERT_TRUE(facade->commitChanges());
    SearchResultsContainerWrapper* search = facade->searchResultsContainer();
    ASSERT_NE(search->searchResultsContainer(), nullptr);
    struct Case {
        const char16_t* text;
        // Runs of spaces make no empty tokens, and punctuation becomes tokens of its own, so "1=1"
        // gives three. An empty text gives no tokens and finds nothing, rather than everything.
        std::vector<std::u16string> tokens;
        uint64_t count;
    } cases[] = {
        {u"buy", {u"buy"}, 2},
        {u"Buy  MILK", {u"buy", u"milk"}, 1},
        {u"", {}, 0},
        {u"ann' OR 1=1", {u"ann", u"'", u"or", u"1", u"=", u"1"}, 0},
    };
    for (const Case& c : cases) {
        // Each call replaces the previous query, and the results can be read straight away without
        // a commit.
        search->updateSearchQuery(c.text);
        EXPECT_EQ(search->tokens(), c.tokens);
        EXPECT_EQ(search->objectsCount(), c.count);
    }
}

TEST_F(ContainerFixture, TaskLinkAndTagContainers)
{
    ListWrapper* home = list("Home");
    TaskWrapper* a = task(home, "a");
    TaskWrapper* b = task(home, "b");
    TaskWrapper* c = task(home, "c");
    // The first task of an edge enables the second: a ends up with two tasks it enables and none
    // it depends on, while b depends on a.
    facade->createNewEdge(a, b);
    facade->createNewEdge(a, c);
    // A task never stored has no tags container yet.
    EXPECT_EQ(a->tags(), nullptr);
    EXPECT_EQ(a->detachAssignedTagsContainerForUI(), nullptr);
    TagWrapper* red = facade->createNewTag();
    red->setTitle(u"red");
    TagWrapper* blue = facade->createNewTag();
    blue->setTitle(u"blue");
    ASSERT_TRUE(facade->commitChanges());

    EXPECT_EQ(a->enables()->objectsCount(), 2u);
    EXPECT_EQ(a->dependsFrom()->objectsCount(), 0u);
    // The row is the same wrapper the test got when it created the task, so a pointer comparison
    // is enough.
    EXPECT_EQ(b->dependsFrom()->objectAtIndex(0).get(), a);
    // Taken before any tag is added, to show that a wrapper already handed out follows later
    // commits.
    ContainerWrapper* tags = a->tags();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags, a->tags());
    a->addTag(blue);
    a->addTag(red);
    ASSERT_TRUE(facade->commitChanges());
    ASSERT_EQ(tags->objectsCount(), 2u);
    // Red was created first, yet blue has row 0, so the rows do not follow the order in which the
    // tags were made.
    EXPECT_EQ(tags->objectAtIndex(0).get(), blue);
    EXPECT_EQ(tags->indexOfObject(red), 1u);
}

// The pickers for what is not assigned leave out what the task has and narrow the rest by a
// prefix, ignoring case. The pickers for what is assigned have no filter.
TEST_F(ContainerFixture, PickersFilterWhatTheTaskDoesNotHaveByPrefix)
{
    ListWrapper* home = list("Home");
    TaskWrapper* task = this->task(home, "a");
    for (const char16_t* title : {u"Work", u"weekend", u"home"})
        facade->createNewTag()->setTitle(title);
    Delegate* ann = newDelegate(u"Ann");
    newDelegate(u"Andy");
    newDelegate(u"Bob");
    newLocation(u"Office");
    ASSERT_TRUE(facade->commitChanges());
    // Ann is assigned in a second commit, before the pickers are made, so she is in the assigned
    // picker and absent from the other one.
    task->setDelegate(facade->wrapperFactory()->wrapperForDelegate(ann));
    ASSERT_TRUE(facade->commitChanges());

    ObjPtr<ContainerWrapper> otherTags = task->detachNotAssignedTagsContainerForUI();
    ObjPtr<ContainerWrapper> otherPeople = task->detachNotAssignedDelegatesContainerForUI();
    ObjPtr<ContainerWrapper> person = task->detachAssignedDelegatesContainerForUI();
    ObjPtr<ContainerWrapper> place = task->detachAssignedLocationsContainerForUI();
    ASSERT_NE(otherTags->interfaceFiltering(), nullptr);
    EXPECT_EQ(person->interfaceFiltering(), nullptr);
    EXPECT_EQ(person->objectsCount(), 1u);
    EXPECT_EQ(person->objectAtIndex(0).get(), task->delegate());
    // Office is stored, but the task has no location, so the assigned picker stays empty.
    EXPECT_EQ(place->objectsCount(), 0u);
    struct Case {
        ContainerWrapper* picker;
        // No query and an empty one both let every row through. "W" keeps Work and weekend, and
        // "ork" keeps nothing because it is not at the start. "an" finds Andy alone, as Ann is
        // already assigned.
        std::optional<std::u16string> query;
        uint64_t count;
    } cases[] = {
        {otherTags.get(), std::nullopt, 3}, {otherTags.get(), u"W", 2},     {otherTags.get(), u"wor", 1},
        {otherTags.get(), u"ork", 0},       {otherTags.get(), u"", 3},      {otherPeople.get(), std::nullopt, 2},
        {otherPeople.get(), u"an", 1},      {otherPeople.get(), u"bob", 1}, {otherPeople.get(), u"ann", 0},
    };
    for (const Case& c : cases) {
        c.picker->setQuery(c.query);
        // The query reads back as it was set, so no query and an empty query remain distinct even
        // though they give the same rows.
        EXPECT_EQ(c.picker->query(), c.query);
        EXPECT_EQ(c.picker->objectsCount(), c.count)
            << (c.query ? std::string(c.query->begin(), c.query->end()) : "none");
    }
}

// Both limits come from static functions, so they can be asked for without a task, for instance
// before one is created.
TEST_F(ContainerFixture, TitleAndNotesLengthsComeFromTheModel)
{
    EXPECT_EQ(TaskWrapper::maxLengthTitle(), 255);
    EXPECT_EQ(TaskWrapper::maxLengthNotes(), 65535);
}

} // namespace
