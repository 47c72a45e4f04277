// The whole container catalogue (every list and graph the facade hands out,
// each under its decorators and wrapper, the completion filters in each of
// their modes) live and read while random commits of every kind run:
// completion, due dates, lists, delegates, locations, tags, links (some
// closing cycles), new, retitled and deleted tasks, lists retitled. After every
// commit, once the user has been idle (the decorators that hold rows steady
// until then take their snapshot), each wrapper shows what the same wrapper
// of a catalogue built afresh shows: its rows with their header rows, its
// sections, and for graphs the vertices, links and sections; and each flat
// list holds, in order, what one built afresh over its container holds. List order
// weights stay: some containers keep their sections in order until their
// next read.

#include "Foundation/Container.h"
#include "Foundation/ContainerFlatSectioningDecorator.h"
#include "Foundation/ContainerIdleUXDecorator.h"
#include "Foundation/Section.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/GraphContainer.h"
#include "Graph/VertexDBData.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/ContainerCatalogue.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/SearchResultsContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/DataManager.h"
#include "Model/LocationManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"
#include "Model/Tag.h"
#include "Model/Task.h"
#include "Model/TaskGraphDump.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"
#include "Model/ActualTasksContainer.h"
#include "Model/AllTasksContainer.h"
#include "Model/AnytimeTasksContainer.h"
#include "Model/CompleteTasksContainer.h"
#include "Model/DelegatedTasksContainer.h"
#include "Model/OverdueTasksContainer.h"
#include "Model/SearchResultsContainer.h"
#include "Model/TaggedTasksContainer.h"
#include "Model/UpcomingTasksContainer.h"
#include "Platform/Core/Clock.h"
#include "support/FacadeTestSupport.h"

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using ZFoundation::ObjPtr;

std::string plainText(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string catalogueTitle(ZFoundation::Object* object)
{
    Task* task = Task::ofRow(object);
    if (!task)
        task = dynamic_cast<Task*>(object);
    if (task)
        return task->title() ? task->title()->utf8() : "?";
    if (auto* list = dynamic_cast<TaskList*>(object))
        return "list " + (list->title() ? list->title()->utf8() : std::string("?"));
    return object ? object->className() : "null";
}

// "[L0] a b [L1] c | L0 0+2: a b | L1 2+1: c": the rows with header rows in
// brackets, each run between headers sorted, then the sections with their
// ranges and their rows, sorted. A renumbering alone leaves rows in their
// order until the next read, so the order within a run is left out.
std::string catalogueShows(ContainerWrapper* wrapper)
{
    if (!wrapper)
        return "none";
    ZFoundation::Container* top = wrapper->container();
    std::string out;
    std::multiset<std::string> run;
    auto endRun = [&] {
        for (const auto& title : run)
            out += title + " ";
        run.clear();
    };
    uint64_t n = wrapper->objectsCount();
    for (uint64_t i = 0; i < n; ++i) {
        if (wrapper->isSectionHeaderRowAtIndex(i)) {
            endRun();
            out += "[" + plainText(wrapper->sectionTitleForRowAtIndex(i)) + "] ";
        } else {
            run.insert(catalogueTitle(top->objectAtIndex(i)));
        }
    }
    endRun();
    for (uint64_t s = 0; s < wrapper->sectionsCount(); ++s) {
        auto [start, length] = wrapper->rangeForSectionAtIndex(s);
        out += "| " + plainText(wrapper->titleForSectionAtIndex(s)) + " " + std::to_string(start) + "+" +
               std::to_string(length) + ":";
        std::multiset<std::string> rows;
        for (uint64_t i = start; i < start + length && i < n; ++i)
            rows.insert(catalogueTitle(top->objectAtIndex(i)));
        for (const auto& title : rows)
            out += " " + title;
        out += " ";
    }
    return out;
}

// "a b | a>b | L0: a L1: b": vertices and links sorted, then each section's
// vertices, sorted, in section order.
std::string catalogueShows(TaskGraphContainerWrapper* wrapper)
{
    if (!wrapper)
        return "none";
    std::string out = TaskGraphDump::dump(wrapper->container());
    out += " |";
    for (uint64_t s = 0; s < wrapper->sectionsCount(); ++s) {
        std::multiset<std::string> members;
        if (ObjPtr<ZFoundation::Set> in = wrapper->verticesInSection(s))
            for (ZFoundation::Object* o : *in)
                if (auto* task = dynamic_cast<TaskWrapper*>(o))
                    members.insert(plainText(task->title()));
        out += " " + plainText(wrapper->titleForSectionAtIndex(s)) + ":";
        for (const auto& m : members)
            out += " " + m;
    }
    return out;
}

struct Catalogue {
    std::unique_ptr<ContainerCatalogue> catalogue;
    std::vector<ContainerWrapper*> lists;
    std::vector<TaskGraphContainerWrapper*> graphs;
    ObjPtr<TasksContainerWrapper> tagged;
    ObjPtr<TaskGraphContainerWrapper> taggedGraph;

    Catalogue(MainDataProvider* facade, TagWrapper* tag)
        : catalogue(std::make_unique<ContainerCatalogue>(facade, facade->dataManager()))
    {
        ContainerCatalogue& c = *catalogue;
        tagged = c.containerForTag(tag);
        taggedGraph = c.graphContainerForTag(tag);
        c.searchResultsContainer()->updateSearchQuery(u"1");
        lists = {c.containerAllTasks(),      c.containerDelegatedTasks(), c.containerActualTasks(),
                 c.containerDueSoon(),       c.containerDueToday(),       c.containerAnytime(),
                 c.containerCompleteTasks(), c.containerCircleTasks(),    c.containerOverdueTasks(),
                 tagged.get(),               c.searchResultsContainer(), c.containerTags(),
                 c.containerDelegates(),     c.containerLocations(),      c.containerActiveLocations(),
                 c.containerLists()};
        graphs = {c.graphContainerCircles(),  c.graphContainerActual(),   c.graphContainerDelegated(),
                  c.graphContainerCompleted(), c.graphContainerOverdue(),  c.graphContainerDueToday(),
                  c.graphContainerDueSoon(),   c.graphContainerAnytime(), taggedGraph.get()};
        // Completion modes that show all, hide completed and hide incomplete
        // tasks, spread over the wrappers with a completion filter.
        int k = 0;
        for (ContainerWrapper* w : lists)
            if (auto* tasks = dynamic_cast<TasksContainerWrapper*>(w); tasks && tasks->completionDecorator())
                tasks->setMode(k++ % 3 - 1);
        for (TaskGraphContainerWrapper* g : graphs)
            if (g && g->completionDecorator())
                g->setMode(k++ % 3 - 1);
    }
    // What the idle timer does once the user leaves the machine alone.
    void userWasIdle() const
    {
        for (ContainerWrapper* w : lists)
            if (auto* idle = dynamic_cast<ZFoundation::ContainerIdleUXDecorator*>(w ? w->decoratorUX() : nullptr))
                idle->takeSnapshot();
    }
    // Each flat list (a wrapper's flat sectioning decorator, which applies
    // the changes its rows name in place) against one built afresh over the
    // same container: the same objects in the same order. Empty when all
    // agree, else where they part.
    std::string flatListsAsBuiltAfresh() const
    {
        std::string out;
        for (size_t k = 0; k < lists.size(); ++k) {
            ZFoundation::ContainerFlatSectioningDecorator* flat = lists[k] ? lists[k]->decoratorFlat() : nullptr;
            if (!flat)
                continue;
            auto fresh = ZFoundation::adopt(new ZFoundation::ContainerFlatSectioningDecorator(flat->decorated()));
            uint64_t n = std::max(flat->count(), fresh->count());
            for (uint64_t i = 0; i < n; ++i) {
                ZFoundation::Object* seen = i < flat->count() ? flat->objectAtIndex(i) : nullptr;
                ZFoundation::Object* expected = i < fresh->count() ? fresh->objectAtIndex(i) : nullptr;
                if (seen != expected) {
                    out += "list " + std::to_string(k) + " row " + std::to_string(i) + ": " + catalogueTitle(seen) +
                           " instead of " + catalogueTitle(expected) + "; ";
                    break;
                }
            }
        }
        return out;
    }
    std::vector<std::string> read() const
    {
        std::vector<std::string> out;
        for (ContainerWrapper* w : lists)
            out.push_back(catalogueShows(w));
        for (TaskGraphContainerWrapper* g : graphs)
            out.push_back(catalogueShows(g));
        return out;
    }
};

class CatalogueAgainstFreshTest : public FacadeTest::FacadeFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        random.seed(GetParam());
        for (const char* name : {"L0", "L1", "L2"})
            lists.push_back(list(name));
        for (const char* name : {"T0", "T1"}) {
            TagWrapper* tag = facade->createNewTag();
            tag->setTitle(std::u16string(name, name + 2));
            tags.push_back(tag);
        }
        ZDatabase::Database* db = facade->database();
        auto* person = dynamic_cast<Delegate*>(db->createObject(DataManager::delegateEntity()));
        facade->wrapperFactory()->wrapperForDelegate(person)->setName(u"Anna");
        delegates.push_back(person);
        auto* place = dynamic_cast<Location*>(db->createObject(DataManager::locationEntity()));
        facade->wrapperFactory()->wrapperForLocation(place)->setTitle(u"Office");
        places.push_back(place);
        now = Platform::absoluteTimeNow();
        for (int i = 0; i < 24; ++i)
            newTask();
        ASSERT_TRUE(facade->commitChanges());
    }

    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }
    bool linked(Task* from, Task* to)
    {
        std::unique_ptr<ZDatabase::EdgeIterator> out(pool()->outgoingEdgesIterator(from));
        while (out && out->next())
            if (out->current()->target() == to)
                return true;
        return false;
    }
    TaskPool* pool() { return facade->taskPool(); }

    void newTask()
    {
        std::string name = "t" + std::to_string(made++);
        TaskWrapper* wrapper = task(lists[pick(lists.size())], name.c_str());
        tasks.push_back(wrapper->task());
    }

    void changeOne()
    {
        Task* t = tasks[pick(tasks.size())];
        switch (pick(15)) {
        case 0:
        case 1:
            t->setComplete(!t->isComplete());
            break;
        case 2:
            t->setHasDueDate(pick(3) != 0);
            if (t->hasDueDate())
                t->setDueDate(now + (double(pick(96)) - 48) * 3600);
            break;
        case 3:
            t->setList(pick(5) ? lists[pick(lists.size())]->list() : nullptr);
            break;
        case 4:
            t->setDelegate(pick(3) == 0 ? delegates[0] : nullptr);
            break;
        case 5: {
            Tag* g = tags[pick(tags.size())]->tag();
            if (t->hasTag(g))
                t->removeTag(g);
            else
                t->addTag(g);
            break;
        }
        case 6:
        case 7: {
            Task* u = tasks[pick(tasks.size())];
            if (u != t && !pool()->areConnected(t, u) && (pick(3) == 0 || !pool()->isReachable(u, t, nullptr))) {
                auto link = ZFoundation::adopt(pool()->createEdge(&ZDatabase::Edge::ownClass(), t, u));
                pool()->addEdge(link.get());
            }
            break;
        }
        case 8:
            if (ZDatabase::Edge* e = pool()->firstOutgoingEdge(t))
                facade->database()->deleteObject(e->row());
            break;
        case 9:
            newTask();
            break;
        case 10:
            if (tasks.size() > 6) {
                facade->database()->deleteObject(t->row());
                tasks.erase(std::find(tasks.begin(), tasks.end(), t));
            }
            break;
        case 11:
            t->setLocation(pick(2) ? places[0] : nullptr);
            break;
        case 12:
            t->setTitle(ZFoundation::adopt(ZFoundation::String::fromUTF8(t->title()->utf8() + "1")).get());
            break;
        case 13:
            lists[pick(lists.size())]->setTitle(u"L" + std::u16string(1, char16_t(u'a' + pick(26))));
            break;
        case 14: {
            // A link back to a task a few links before: it closes a cycle.
            Task* u = t;
            for (size_t steps = 1 + pick(3); steps > 0; --steps)
                if (ZDatabase::Edge* in = pool()->firstIncomingEdge(u))
                    u = dynamic_cast<Task*>(in->source());
            if (u && u != t && !linked(t, u)) {
                auto link = ZFoundation::adopt(pool()->createEdge(&ZDatabase::Edge::ownClass(), t, u));
                pool()->addEdge(link.get());
            }
            break;
        }
        }
    }

    std::mt19937 random;
    std::vector<ListWrapper*> lists;
    std::vector<TagWrapper*> tags;
    std::vector<Delegate*> delegates;
    std::vector<Location*> places;
    std::vector<Task*> tasks;
    double now = 0;
    int made = 0;
};

TEST_P(CatalogueAgainstFreshTest, EveryWrapperShowsWhatAFreshCatalogueShowsAfterEveryCommit)
{
    Catalogue live(facade.get(), tags[0]);
    live.read();
    for (int round = 0; round < 40; ++round) {
        for (int i = 1 + int(pick(4)); i > 0; --i)
            changeOne();
        ASSERT_TRUE(facade->commitChanges()) << "round " << round;
        EXPECT_EQ(live.flatListsAsBuiltAfresh(), "") << "round " << round;
        live.userWasIdle();
        std::vector<std::string> seen = live.read();
        Catalogue fresh(facade.get(), tags[0]);
        std::vector<std::string> expected = fresh.read();
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t k = 0; k < seen.size(); ++k)
            ASSERT_EQ(seen[k], expected[k]) << "container " << k << ", round " << round;
    }
}

// The task containers that place changed rows by their sort descriptors
// keep exactly the order a fresh read gives, links renumbering tasks among
// the changes. The actual tasks leave renumbered rows where they stood:
// while they do not know their rows to be in order, only the rows count.
struct OrderedTaskContainers {
    std::vector<ObjPtr<ZFoundation::Container>> containers;

    OrderedTaskContainers(TaskPool* pool, Tag* tag, DataManager* data)
    {
        auto add = [this](ZFoundation::Container* made) {
            EXPECT_NE(made, nullptr);
            containers.emplace_back(made);
        };
        add(ZFoundation::adopt(new AllTasksContainer())->initWithTaskPool(pool));
        add(ZFoundation::adopt(new AnytimeTasksContainer())->initWithTaskPool(pool));
        add(ZFoundation::adopt(new CompleteTasksContainer())->initWithTaskPool(pool));
        add(ZFoundation::adopt(new DelegatedTasksContainer())->initWithTaskPool(pool));
        add(ZFoundation::adopt(new UpcomingTasksContainer())->initWithTaskPool(pool));
        add(ZFoundation::adopt(new OverdueTasksContainer())->initWithTaskPool(pool));
        add(ZFoundation::adopt(new TaggedTasksContainer())->initWithTag(tag));
        auto search = ZFoundation::adopt(new SearchResultsContainer());
        if (search->initWithDatabase(pool->database()))
            search->setSearchString(ZFoundation::adopt(ZFoundation::String::fromUTF8("1")).get());
        add(search.get());
        add(ZFoundation::adopt(new ActualTasksContainer())
                ->initWithTaskPool(pool, data->locationManager()->activeLocationsContainer()));
    }
    // Each container's rows; sorted by title where `inOrderOnly` says the
    // live container does not know its rows to be in order.
    std::vector<std::string> read(const std::vector<bool>& inOrderOnly = {}) const
    {
        std::vector<std::string> out;
        for (size_t k = 0; k < containers.size(); ++k) {
            ZFoundation::Container* c = containers[k].get();
            std::vector<std::string> titles;
            for (uint64_t i = 0; c && i < c->count(); ++i)
                titles.push_back(catalogueTitle(c->objectAtIndex(i)));
            if (k < inOrderOnly.size() && !inOrderOnly[k])
                std::sort(titles.begin(), titles.end());
            std::string rows;
            for (const std::string& title : titles)
                rows += title + " ";
            out.push_back(rows);
        }
        return out;
    }
    std::vector<bool> inOrder() const
    {
        std::vector<bool> known;
        for (const auto& c : containers) {
            auto* rows = dynamic_cast<ZDatabase::DBObjectsContainer*>(c.get());
            known.push_back(rows && rows->rowsStandInOrder());
        }
        return known;
    }
};

TEST_P(CatalogueAgainstFreshTest, TaskContainersKeepTheOrderOfAFreshReadAfterEveryCommit)
{
    DataManager* data = facade->dataManager();
    OrderedTaskContainers live(pool(), tags[0]->tag(), data);
    live.read();
    for (int round = 0; round < 40; ++round) {
        for (int i = 1 + int(pick(4)); i > 0; --i)
            changeOne();
        ASSERT_TRUE(facade->commitChanges()) << "round " << round;
        // Whether the rows are known in order, before reading loads them.
        std::vector<bool> inOrder = live.inOrder();
        for (size_t k = 0; k + 1 < inOrder.size(); ++k)
            inOrder[k] = true;
        std::vector<std::string> seen = live.read(inOrder);
        std::vector<std::string> expected = OrderedTaskContainers(pool(), tags[0]->tag(), data).read(inOrder);
        for (size_t k = 0; k < seen.size(); ++k)
            ASSERT_EQ(seen[k], expected[k]) << "container " << k << ", round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CatalogueAgainstFreshTest, ::testing::Range(1u, 7u));

} // namespace
