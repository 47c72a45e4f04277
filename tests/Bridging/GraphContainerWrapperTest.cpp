// Graph container wrappers over decorator stacks of a facade's task graphs,
// and their pictures read on other threads while the main thread commits.

#include "Foundation/Set.h"
#include "Graph/GraphContainerUXDecorator.h"
#include "Graph/ImaginaryEdgesGraphContainerDecorator.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/StubTaskGraphContainerWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/CompletionGraphContainerDecorator.h"
#include "Model/ListGraphContainer.h"
#include "Model/TaskFilterGraphContainer.h"
#include "Model/TaskList.h"
#include "support/ActionCounter.h"
#include "support/FacadeTestSupport.h"

#include <atomic>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "Platform/Core/RunLoop.h"
#include <vector>

namespace {

using ZDatabase::GraphContainer;
using ZDatabase::GraphContainerUXDecorator;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Narrows each UTF-16 unit to one byte, which holds for ASCII, and the titles and descriptions in
// these tests are ASCII.
std::string utf8(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Builds graph stacks from the inside out: a list graph at the root, then decorators, then a
// wrapper on top. Tests nest these calls, so the inner pointers are temporaries that end with the
// statement; a stack lives on because each layer holds the one below.
class GraphWrapperFixture : public FacadeTest::FacadeFixture {
protected:
    ObjPtr<GraphContainer> listGraph(ListWrapper* list)
    {
        return adopt(static_cast<GraphContainer*>((new ListGraphContainer())->initWithList(list->list(), facade->taskPool())));
    }
    static ObjPtr<GraphContainer> completion(GraphContainer* inner)
    {
        return adopt(static_cast<GraphContainer*>((new CompletionGraphContainerDecorator())->initWithContainer(inner)));
    }
    static ObjPtr<GraphContainer> ux(GraphContainer* inner)
    {
        return adopt(static_cast<GraphContainer*>((new GraphContainerUXDecorator())->initWithContainer(inner)));
    }
    ObjPtr<TaskGraphContainerWrapper> wrap(GraphContainer* container)
    {
        // The facade's own wrapper factory is passed in, so the sets hold the same task and edge
        // wrappers the facade hands out, and tests can compare them by address.
        return adopt(new TaskGraphContainerWrapper(container, facade->wrapperFactory()));
    }
    EdgeWrapper* link(TaskWrapper* from, TaskWrapper* to) { return facade->createNewEdge(from, to); }
    // The titles of a set of task wrappers, sorted.
    static std::set<std::string> titles(const ZFoundation::Set* tasks)
    {
        // Equal titles fall together here, so tests that compare with this give their tasks
        // different ones.
        std::set<std::string> found;
        for (ZFoundation::Object* object : *tasks)
            found.insert(utf8(static_cast<TaskWrapper*>(object)->title()));
        return found;
    }
    // The description with every address replaced by "@".
    static std::string described(const ObjectWrapper* wrapper)
    {
        // An address counts after "<" or ":" with an optional space and before ">", so "Name:
        // 0x5f>" becomes "Name: @>" and "Name<0x5f>" becomes "Name<@>". The "(nil)" form is there
        // for a null pointer, and the captured lead is put back by $1.
        static const std::regex address("([<:] ?)(0x[0-9a-f]+|\\(nil\\))>");
        return std::regex_replace(utf8(wrapper->description()), address, "$1@>");
    }
};

// Which interfaces each stack offers, and the stack its description lists.
TEST_F(GraphWrapperFixture, DecoratorStacksGiveInterfacesAndDescriptions)
{
    ListWrapper* home = list("Home");
    link(task(home, "a"), task(home, "b"));
    ASSERT_TRUE(facade->commitChanges());
    // One block for each layer, joined below from the outermost to the root. The counts are the
    // same in all three, since neither decorator hides anything here.
    const std::string list = "\n\tListGraphContainer<@>\n\t\tVERTICES: 2\n\t\t   EDGES: 1\n\t\tSECTIONS: NONE\n";
    const std::string done =
        "\n\tCompletionGraphContainerDecorator<@>\n\t\tVERTICES: 2\n\t\t   EDGES: 1\n\t\tSECTIONS: NONE\n";
    const std::string frozen =
        "\n\tGraphContainerUXDecorator<@> UNLOCKED\n\t\tVERTICES: 2\n\t\t   EDGES: 1\n\t\tSECTIONS: NONE\n";
    struct Case {
        const char* name;
        // The first two flags say how the stack is built, the next two which interfaces the
        // wrapper must then offer.
        bool withCompletion, withUX;
        bool hasCompletion, hasUX;
        std::string blocks;
    } cases[] = {
        {"bare", false, false, false, false, list},
        {"completion", true, false, true, false, done + list},
        {"ux", false, true, false, true, frozen + list},
        {"ux over completion", true, true, true, true, frozen + done + list},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjPtr<GraphContainer> stack = listGraph(home);
        // The root is remembered before anything is put around it, so it can be told from the top
        // of the stack below.
        ObjPtr<GraphContainer> root = stack;
        if (c.withCompletion)
            stack = completion(stack.get());
        // Put on last, so with both flags the UX decorator is outermost and the completion
        // decorator lies beneath it.
        if (c.withUX)
            stack = ux(stack.get());
        auto wrapper = wrap(stack.get());
        EXPECT_EQ(wrapper->interfaceCompletion() != nullptr, c.hasCompletion);
        EXPECT_EQ(wrapper->interfaceUX() != nullptr, c.hasUX);
        // The wrapper has to look through the decorators for the root, while container() gives the
        // top it was made with. For the bare graph both are the same object.
        EXPECT_EQ(wrapper->rootContainer(), root.get());
        EXPECT_EQ(wrapper->container(), stack.get());
        EXPECT_EQ(described(wrapper.get()), "<TaskGraphContainerWrapper: @> - " + std::string(stack->className()) +
                                                "<@>\n" + c.blocks);
    }
}

TEST_F(GraphWrapperFixture, ALockedUXDecoratorIsDescribedLockedUntilUnlocked)
{
    ListWrapper* home = list("Home");
    task(home, "a");
    ASSERT_TRUE(facade->commitChanges());
    auto wrapper = wrap(ux(completion(listGraph(home).get()).get()).get());
    wrapper->interfaceUX()->lock();
    std::string text = described(wrapper.get());
    // The space before LOCKED keeps this text from matching UNLOCKED, which contains the same
    // letters. The next check makes sure that no layer reports the other state.
    EXPECT_NE(text.find("GraphContainerUXDecorator<@> LOCKED\n\t\tVERTICES: 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("UNLOCKED"), std::string::npos) << text;
    wrapper->interfaceUX()->unlock();
    EXPECT_NE(described(wrapper.get()).find("GraphContainerUXDecorator<@> UNLOCKED"), std::string::npos);
}

// Sets hold the wrappers of this graph only, and stay as they were taken.
TEST_F(GraphWrapperFixture, SetsAreSnapshotsOfThisGraphOnly)
{
    ListWrapper* home = list("Home");
    ListWrapper* work = list("Work");
    TaskWrapper* a = task(home, "a");
    TaskWrapper* b = task(home, "b");
    // The second list gets tasks and a link of its own, so that a wrapper that showed the whole
    // pool would give four tasks and two edges instead of two and one.
    TaskWrapper* c = task(work, "c");
    EdgeWrapper* ab = link(a, b);
    EdgeWrapper* cd = link(c, task(work, "d"));
    ASSERT_TRUE(facade->commitChanges());
    auto wrapper = wrap(listGraph(home).get());

    // Taken before the next commit and kept, to be compared again after the graph has grown.
    ObjPtr<ZFoundation::Set> before = wrapper->vertices();
    ObjPtr<ZFoundation::Set> edges = wrapper->edges();
    EXPECT_EQ(titles(before.get()), (std::set<std::string>{"a", "b"}));
    // Found by the wrapper itself, not by an equal title: the set holds the object the facade gave
    // out.
    EXPECT_TRUE(before->containsObject(a));
    ASSERT_EQ(edges->count(), 1u);
    EXPECT_EQ(edges->anyObject(), ab);
    EXPECT_EQ(wrapper->verticesCount(), 2u);
    EXPECT_EQ(wrapper->edgesCount(), 1u);
    EXPECT_FALSE(wrapper->isEmpty());

    struct Lookup {
        TaskWrapper* task;
        bool held;
    } lookups[] = {{a, true}, {b, true}, {c, false}};
    // c has a valid identifier too, but belongs to the other list, so the lookup must answer for
    // this graph and not for the database.
    for (const Lookup& l : lookups)
        EXPECT_EQ(wrapper->hasVertexWithIdentifier(l.task->objectID()), l.held) << utf8(l.task->title());
    EXPECT_FALSE(wrapper->hasVertexWithIdentifier(0));
    EXPECT_TRUE(wrapper->hasEdge(ab));
    EXPECT_FALSE(wrapper->hasEdge(cd));
    EXPECT_FALSE(wrapper->hasEdge(nullptr));

    // The old set still has two tasks after this, and only a newly taken one has three.
    task(home, "e");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(titles(before.get()), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(titles(wrapper->vertices().get()), (std::set<std::string>{"a", "b", "e"}));
}

// A completed middle task hidden: the imaginary link around it is in the
// edges, as the same wrapper each time.
TEST_F(GraphWrapperFixture, EdgesIncludeImaginaryLinksAsOneWrapper)
{
    ListWrapper* home = list("Home");
    TaskWrapper* a = task(home, "a");
    TaskWrapper* b = task(home, "b");
    TaskWrapper* c = task(home, "c");
    link(a, b);
    link(b, c);
    b->setComplete(true);
    ASSERT_TRUE(facade->commitChanges());
    // The decorator gets both graphs: the visible one for what may be shown, the full one to find
    // the way from a to c through the hidden b.
    ObjPtr<GraphContainer> full = listGraph(home);
    ObjPtr<GraphContainer> visible = completion(full.get());
    // Mode -1 keeps the open tasks, so b drops out and both real links lose an end.
    static_cast<CompletionGraphContainerDecorator*>(visible.get())->setMode(-1);
    auto imaginary = adopt(static_cast<GraphContainer*>(
        (new ZDatabase::ImaginaryEdgesGraphContainerDecorator())->initWithContainer(visible.get(), full.get())));
    auto wrapper = wrap(imaginary.get());

    ObjPtr<ZFoundation::Set> first = wrapper->edges();
    ObjPtr<ZFoundation::Set> second = wrapper->edges();
    // One edge in all: a to b and b to c are gone with b, and a to c stands in for them.
    ASSERT_EQ(first->count(), 1u);
    auto* edge = static_cast<EdgeWrapper*>(first->anyObject());
    EXPECT_TRUE(edge->isImaginary());
    EXPECT_EQ(edge->from(), a);
    EXPECT_EQ(edge->to(), c);
    // A second, separate set must give the very same object, so that a holder of the wrapper can
    // still recognise the link.
    EXPECT_EQ(second->anyObject(), edge);
    EXPECT_TRUE(wrapper->hasEdge(edge));
    EXPECT_EQ(titles(wrapper->vertices().get()), (std::set<std::string>{"a", "c"}));
}

// The task graphs' imaginary links skip the recompute after commits that
// change no link and add or delete no task. In the Anytime graph the task b,
// which has a due date, is hidden by the graph's own filter, so links of b
// change nothing that graph shows: only the commit can bring them in. Each
// commit here changes what the links through b give, and must be seen, or
// changes nothing shown and must announce nothing.
TEST_F(GraphWrapperFixture, ImaginaryLinksFollowEveryCommitThatCanChangeThem)
{
    using Ends = std::set<std::pair<std::string, std::string>>;
    using Tasks = std::map<char, TaskWrapper*>;
    // Each change gets the tasks by letter and the link from b to c. The expected ends are the
    // imaginary links alone, and announced tells whether a structure observer must hear of the
    // commit.
    struct Case {
        const char* name;
        std::function<void(Tasks&, EdgeWrapper* bc)> change;
        Ends imaginary;
        bool announced;
    };
    // The links follow from the paths through b. With a to b to c in place, b to d adds a to d,
    // and d to b adds d to c. Without b, or without its link to c, no path is left. The retitling
    // sets the titles to the text they had, so the pairs keep their names.
    const std::vector<Case> cases = {
        {"retitling shown tasks", [](Tasks& t, EdgeWrapper*) { t['a']->setTitle(u"a"); t['d']->setTitle(u"d"); },
         {{"a", "c"}}, false},
        {"a link out of the hidden task", [this](Tasks& t, EdgeWrapper*) { link(t['b'], t['d']); },
         {{"a", "c"}, {"a", "d"}}, true},
        {"a link into the hidden task", [this](Tasks& t, EdgeWrapper*) { link(t['d'], t['b']); },
         {{"a", "c"}, {"d", "c"}}, true},
        {"the hidden task's link deleted", [this](Tasks&, EdgeWrapper* bc) { facade->deleteObject(bc); }, {}, true},
        {"the hidden task deleted", [this](Tasks& t, EdgeWrapper*) { facade->deleteObject(t['b']); }, {}, true},
        {"the hidden task shown", [](Tasks& t, EdgeWrapper*) { t['b']->setHasDueDate(false); }, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database for each case.
        TearDown();
        SetUp();
        ListWrapper* home = list("Home");
        Tasks t;
        for (char name : std::string("abcd"))
            t[name] = task(home, std::string(1, name).c_str());
        link(t['a'], t['b']);
        EdgeWrapper* bc = link(t['b'], t['c']);
        t['b']->setDueDate(t['b']->dueDate() + 86400);
        // This flag is what hides b from the Anytime graph; the last case clears it alone and b is
        // shown again.
        t['b']->setHasDueDate(true);
        ASSERT_TRUE(facade->commitChanges());
        TaskGraphContainerWrapper* anytime = facade->graphContainerAnytime();
        auto counter = adopt(new ActionCounter());
        // Added after the first commit, so that building the graph is not counted.
        anytime->addStructureChangeObserver(counter.get(), &ActionCounter::count);
        auto imaginaryEnds = [&] {
            Ends ends;
            // The set is kept in a variable, because in the loop header a temporary pointer would
            // release it before the first step.
            ObjPtr<ZFoundation::Set> edges = anytime->edges();
            for (ZFoundation::Object* object : *edges)
                if (auto* edge = static_cast<EdgeWrapper*>(object); edge->isImaginary())
                    ends.emplace(utf8(edge->from()->title()), utf8(edge->to()->title()));
            return ends;
        };
        // The starting point has to hold before the change, or a case that expects the same link
        // afterwards would prove nothing.
        ASSERT_EQ(imaginaryEnds(), (Ends{{"a", "c"}}));

        c.change(t, bc);
        ASSERT_TRUE(facade->commitChanges());
        EXPECT_EQ(imaginaryEnds(), c.imaginary);
        // Whether the observers were called matters here, not how often.
        EXPECT_EQ(counter->calls > 0, c.announced);
        // Taken off before the counter is released and before the next case tears the facade down.
        anytime->removeStructureChangeObserver(counter.get());
    }
}

TEST_F(GraphWrapperFixture, TheStubIsEmptyAndIgnoresObservers)
{
    // Made without a facade or a graph, so each answer below has to come from the stub alone.
    auto stub = adopt(new StubTaskGraphContainerWrapper());
    auto counter = adopt(new ActionCounter());
    stub->addStructureChangeObserver(counter.get(), &ActionCounter::count);
    stub->addContentChangeObserver(counter.get(), &ActionCounter::count);
    EXPECT_TRUE(stub->isEmpty());
    EXPECT_FALSE(stub->supportsSectioning());
    EXPECT_EQ(stub->sectionsCount(), 0u);
    EXPECT_EQ(stub->verticesCount(), 0u);
    EXPECT_EQ(stub->edgesCount(), 0u);
    EXPECT_EQ(stub->vertices()->count(), 0u);
    EXPECT_EQ(stub->edges()->count(), 0u);
    // No section exists, yet asking for index 0 gives an empty set and not null, so callers can
    // use the result directly.
    EXPECT_EQ(stub->verticesInSection(0)->count(), 0u);
    EXPECT_EQ(stub->titleForSectionAtIndex(0), u"");
    EXPECT_FALSE(stub->hasVertexWithIdentifier(1));
    EXPECT_EQ(stub->container(), nullptr);
    // The stub serves as its own completion interface, so a mode can be set without a null check;
    // the value is dropped and mode() stays 0. For the UX interface callers do have to expect
    // null.
    EXPECT_EQ(stub->interfaceCompletion(), stub.get());
    EXPECT_EQ(stub->interfaceUX(), nullptr);
    stub->setMode(-1);
    EXPECT_EQ(stub->mode(), 0);
    stub->lock();
    stub->unlock();
    stub->removeStructureChangeObserver(counter.get());
    EXPECT_EQ(stub->snapshot()->vertexCount(), 0u);
    // With no container the description names it Null, and the addresses printed for it are
    // replaced like any other.
    EXPECT_EQ(described(stub.get()), "<StubTaskGraphContainerWrapper: @> - Null<@>\n"
                                     "\n\tNULL<@>\n\t\tVERTICES: 0\n\t\t   EDGES: 0\n\t\tSECTIONS: NONE\n");
    // Nothing registered on any container: a commit calls nobody.
    task(list("Home"), "a");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(counter->calls, 0);
}

// An observer of the wrapper that reads it while the change is delivered.
struct Reader : ActionCounter {
    GraphContainerWrapper* wrapper = nullptr;
    uint64_t seen = 0;
    static void read(ZFoundation::Object* object)
    {
        // The observer is handed over as a plain object; the cast holds because read is registered
        // with Reader objects alone.
        auto* self = static_cast<Reader*>(object);
        ++self->calls;
        // Asking for the vertices in the middle of the delivery is the point: a wrapper that still
        // held its old picture would give the count from before the commit.
        self->seen = self->wrapper->vertices()->count();
    }
};

TEST_F(GraphWrapperFixture, ObserversAreCalledOnceReplacedAndRemoved)
{
    ListWrapper* home = list("Home");
    TaskWrapper* a = task(home, "a");
    TaskWrapper* b = task(home, "b");
    ASSERT_TRUE(facade->commitChanges());
    auto wrapper = wrap(listGraph(home).get());
    auto structure = adopt(new ActionCounter());
    auto content = adopt(new ActionCounter());
    // Several readers, so that some are called before the wrapper hears of
    // the change itself.
    std::vector<ObjPtr<Reader>> readers;
    for (int i = 0; i < 8; ++i) {
        readers.push_back(adopt(new Reader()));
        readers.back()->wrapper = wrapper.get();
        wrapper->addStructureChangeObserver(readers.back().get(), &Reader::read);
    }
    wrapper->addStructureChangeObserver(structure.get(), &ActionCounter::count);
    // The same observer and action a second time replaces the first entry, so one commit still
    // counts as one call below.
    wrapper->addStructureChangeObserver(structure.get(), &ActionCounter::count);
    wrapper->addContentChangeObserver(content.get(), &ActionCounter::count);
    // Read once before any change, so that an old picture of two tasks exists and a stale answer
    // in the readers would show.
    EXPECT_EQ(wrapper->vertices()->count(), 2u);

    link(a, b);
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(structure->calls, 1);
    task(home, "c");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(structure->calls, 2);
    // The readers were called during the change and saw the new task.
    for (const ObjPtr<Reader>& reader : readers) {
        EXPECT_EQ(reader->calls, 2);
        // seen keeps the last read: two tasks at the commit of the link, three at the commit of c.
        EXPECT_EQ(reader->seen, 3u);
    }

    a->setTitle(u"a2");
    ASSERT_TRUE(facade->commitChanges());
    // A new title is content and leaves the structure count at 2. The total of 1 also shows that
    // the two commits before, a link and a task, did not reach the content observer.
    EXPECT_EQ(content->calls, 1);
    EXPECT_EQ(structure->calls, 2);

    wrapper->removeStructureChangeObserver(structure.get());
    wrapper->removeContentChangeObserver(content.get());
    // Removing an observer that is already gone has to do nothing.
    wrapper->removeContentChangeObserver(content.get());
    // This commit changes structure and content at once, so either counter would move if its
    // observer were still registered.
    task(home, "d");
    a->setTitle(u"a3");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(structure->calls, 2);
    EXPECT_EQ(content->calls, 1);
    for (const ObjPtr<Reader>& reader : readers) {
        EXPECT_EQ(reader->seen, 4u);
        // The readers are taken off before their last reference goes away at the end of the test.
        wrapper->removeStructureChangeObserver(reader.get());
    }
}

TEST_F(GraphWrapperFixture, ModeGoesToTheCompletionDecoratorInThirtyTwoBits)
{
    ListWrapper* home = list("Home");
    task(home, "open");
    task(home, "done")->setComplete(true);
    ASSERT_TRUE(facade->commitChanges());
    auto wrapper = wrap(ux(completion(listGraph(home).get()).get()).get());
    // The UX decorator is on top, so the interface has to be found one layer further down.
    GraphContainerWrapperCompletion* filter = wrapper->interfaceCompletion();
    ASSERT_NE(filter, nullptr);
    // The mode is cut to its low 32 bits and read as signed: 4294967295 has all of them set and
    // comes back as -1, while 4294967296 has none set and comes back as 0. Modes other than -1 and
    // 1, such as 7, hide nothing.
    struct Case {
        int64_t mode, kept;
        std::set<std::string> shown;
    } cases[] = {
        {-1, -1, {"open"}},
        {1, 1, {"done"}},
        {0, 0, {"open", "done"}},
        {(int64_t(1) << 32) - 1, -1, {"open"}},
        {int64_t(1) << 32, 0, {"open", "done"}},
        {7, 7, {"open", "done"}},
    };
    for (const Case& c : cases) {
        filter->setMode(c.mode);
        EXPECT_EQ(filter->mode(), c.kept) << c.mode;
        EXPECT_EQ(titles(wrapper->vertices().get()), c.shown) << c.mode;
    }
}

TEST_F(GraphWrapperFixture, SectionsFollowTheListsOfTheGraph)
{
    ListWrapper* home = list("Home");
    ListWrapper* work = list("Work");
    task(home, "h1")->setComplete(true);
    task(home, "h2")->setComplete(true);
    task(work, "w1")->setComplete(true);
    // The one open task is outside a graph of completed tasks, so it must not turn up in the
    // section of its list.
    task(work, "open");
    ASSERT_TRUE(facade->commitChanges());
    auto graph = adopt(static_cast<GraphContainer*>(
        (new CompleteTasksGraphContainer())->initWithTaskPool(facade->taskPool())));
    auto wrapper = wrap(graph.get());
    ASSERT_TRUE(wrapper->supportsSectioning());
    ASSERT_EQ(wrapper->sectionsCount(), 2u);
    // Index 2 is one past the last section and has to give an empty title and an empty set.
    struct Case {
        uint64_t index;
        std::u16string title;
        std::set<std::string> tasks;
    } cases[] = {
        {0, u"Home", {"h1", "h2"}},
        {1, u"Work", {"w1"}},
        {2, u"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapper->titleForSectionAtIndex(c.index), c.title) << c.index;
        EXPECT_EQ(titles(wrapper->verticesInSection(c.index).get()), c.tasks) << c.index;
    }
    EXPECT_NE(described(wrapper.get()).find("SECTIONS: 2\n"), std::string::npos);
}

// A reader thread walks the wrapper's pictures and sets while the main
// thread adds and removes links and tasks; each picture must hold together,
// and once the main thread is done a reader sees its last state.
TEST_F(GraphWrapperFixture, ReadersOnOtherThreadsSeeWholePicturesDuringCommits)
{
    ListWrapper* home = list("Home");
    std::vector<TaskWrapper*> tasks;
    for (int i = 0; i < 30; ++i)
        tasks.push_back(task(home));
    ASSERT_TRUE(facade->commitChanges());
    auto wrapper = wrap(ux(completion(listGraph(home).get()).get()).get());
    // Asked for once on this thread, so a picture exists before the reader starts; a first read
    // from another thread is tested on its own below.
    wrapper->snapshot();

    std::atomic<bool> done{false};
    // The reader only counts what it finds, in atomics, and the main thread judges the counts
    // after the join.
    std::atomic<int> broken{0}, reads{0};
    std::thread reader([&] {
        while (!done) {
            // The picture is held for the whole pass, so both numbers below come from the same
            // state even if a commit lands in between.
            auto picture = wrapper->snapshot();
            const ZDatabase::GraphSnapshot* graph = picture->graph();
            uint64_t ends = 0;
            std::unique_ptr<ZDatabase::VertexIterator> vertices(graph->vertexIterator());
            // Each link leaves exactly one task, so the outgoing counts must add up to the number
            // of edges. A picture mixed from two commits would break this.
            while (vertices->next())
                ends += graph->outgoingEdgesCount(vertices->current());
            if (ends != graph->edgeCount())
                ++broken;
            // These are two separate reads and may fall on either side of a commit, so they are
            // held to bounds: no task is ever deleted, so at least 30 are seen, and the links
            // never come near 30.
            if (wrapper->vertices()->count() < tasks.size() || wrapper->edges()->count() > tasks.size())
                ++broken;
            ++reads;
        }
    });
    // Waits for one full pass, so the commits below really run beside a working reader.
    while (reads == 0)
        std::this_thread::yield();
    std::vector<EdgeWrapper*> links;
    for (size_t round = 0; round < 40; ++round) {
        // round % 29 is at most 28, so the second index stays within the 30 tasks. From round 29
        // on the pairs come round again, but the oldest links go first: by then those of rounds 0
        // to 8 are deleted, so no pair is linked twice.
        links.push_back(link(tasks[round % 29], tasks[round % 29 + 1]));
        ASSERT_NE(links.back(), nullptr) << round;
        ASSERT_TRUE(facade->commitChanges());
        // Every third round drops the oldest link in a commit of its own. Over 40 rounds that is
        // 13 deletions, which leaves 27 links.
        if (round % 3 == 2) {
            facade->deleteObject(links.front());
            links.erase(links.begin());
            ASSERT_TRUE(facade->commitChanges());
        }
    }
    done = true;
    reader.join();
    EXPECT_EQ(broken, 0);
    EXPECT_GT(reads, 0);

    uint64_t edgesSeen = 0;
    // A plain variable is enough here, since the join orders the thread's write before the reads
    // below.
    std::thread late([&] { edgesSeen = wrapper->edges()->count(); });
    late.join();
    EXPECT_EQ(edgesSeen, wrapper->edgesCount());
    EXPECT_EQ(edgesSeen, links.size());
}

// A wrapper read on another thread before the main thread ever asked for
// its picture shows the graph, not an empty one; after a change the main
// loop's next turn brings the new state to the reader.
TEST_F(GraphWrapperFixture, AFirstReadOnAnotherThreadSeesTheGraph)
{
    ListWrapper* home = list("Home");
    TaskWrapper* a = task(home);
    TaskWrapper* b = task(home);
    ASSERT_TRUE(facade->commitChanges());
    auto wrapper = wrap(ux(completion(listGraph(home).get()).get()).get());
    // The main thread waits in join, so its run loop cannot turn while the reader asks. Whatever
    // the reader sees has to be there already.
    auto readElsewhere = [&] {
        std::pair<uint64_t, uint64_t> seen;
        std::thread reader([&] { seen = {wrapper->vertices()->count(), wrapper->edges()->count()}; });
        reader.join();
        return seen;
    };
    // Committed after the wrapper was made but before anyone has read it.
    link(a, b);
    ASSERT_TRUE(facade->commitChanges());
    // Only the tasks are checked at this point; the link is checked once the main loop has had its
    // turn.
    EXPECT_EQ(readElsewhere().first, 2u);
    Platform::RunLoop::main()->service();
    EXPECT_EQ(readElsewhere(), std::make_pair(uint64_t(2), uint64_t(1)));
    task(home);
    ASSERT_TRUE(facade->commitChanges());
    // Here the new task has to be seen straight after the commit, with no turn of the loop
    // between.
    EXPECT_EQ(readElsewhere().first, 3u);
}

} // namespace
