#pragma once
// Random rounds of task changes (completion, due dates, lists, delegates,
// tags, links, some closing cycles, new and deleted tasks, locations and the
// active ones, titles) over a task model on a virtual clock, with every task container and task
// graph that a window shows made from it, and their members in short, to
// set beside ones made afresh. The order within a section is left out: a
// renumbering alone leaves the rows in their order until the next read.

#include "Model/TaskContainerSupport.h"
#include "Model/TaskGraphDump.h"

#include "Foundation/DateUtilities.h"
#include "Foundation/Section.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/GraphAlgorithms.h"
#include "Graph/VertexDBData.h"
#include "Model/ActiveLocationsContainer.h"
#include "Model/ActualTasksContainer.h"
#include "Model/ActualTasksGraphContainer.h"
#include "Model/AllTasksContainer.h"
#include "Model/AnytimeTasksContainer.h"
#include "Model/CircleTasksContainer.h"
#include "Model/CompleteTasksContainer.h"
#include "Model/DelegatedTasksContainer.h"
#include "Model/ListContentsContainer.h"
#include "Model/ListGraphContainer.h"
#include "Model/LocationManager.h"
#include "Model/OverdueTasksContainer.h"
#include "Model/OverdueTasksGraphContainer.h"
#include "Model/OwnerTasksContainers.h"
#include "Model/SearchResultsContainer.h"
#include "Model/TaggedTasksContainer.h"
#include "Model/TaggedTasksGraphContainer.h"
#include "Model/TaskFilterGraphContainer.h"
#include "Model/TaskModelKeys.h"
#include "Model/TodayTasksContainer.h"
#include "Model/UpcomingTasksContainer.h"
#include "support/VirtualTimeSupport.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace TaskModelTest {

using ZDatabase::GraphContainer;
using ZFoundation::Container;
using ZFoundation::DateUtilities;

inline std::string titleOf(ZFoundation::Object* object)
{
    Task* task = Task::ofRow(object);
    if (!task)
        task = dynamic_cast<Task*>(object);
    return task && task->title() ? task->title()->utf8() : "?";
}

// "a b | First: c d | Second: e": the members, sorted, then each section
// with its members, the sections sorted.
inline std::string members(Container* c)
{
    uint64_t n = c->count();
    std::multiset<std::string> sections;
    for (uint64_t s = 0; s < c->sectionsCount(); ++s) {
        ZFoundation::TRange range = c->rangeForSectionAtIndex(s);
        std::multiset<std::string> titles;
        for (uint64_t i = range.location; i < range.location + range.length && i < n; ++i)
            titles.insert(titleOf(c->objectAtIndex(i)));
        ZFoundation::String* title = c->sectionAtIndex(s)->title();
        std::string section = (title ? title->utf8() : "?") + ":";
        for (const std::string& t : titles)
            section += " " + t;
        sections.insert(section);
    }
    std::multiset<std::string> all;
    for (uint64_t i = 0; i < n; ++i)
        all.insert(titleOf(c->objectAtIndex(i)));
    std::string out;
    for (const std::string& t : all)
        out += t + " ";
    for (const std::string& s : sections)
        out += "| " + s + " ";
    return out;
}

// "a b | a>b # 3 5": the vertices and links, sorted, then the section keys.
inline std::string members(GraphContainer* graph)
{
    std::set<int64_t> keys;
    for (uint64_t s = 0; s < graph->sectionsCount(); ++s)
        keys.insert(graph->sectionKeyAtIndex(s));
    std::string out = TaskGraphDump::dump(graph) + " #";
    for (int64_t key : keys)
        out += " " + std::to_string(key);
    return out;
}

class RandomTaskRoundsFixture : public TaskContainerFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        random.seed(GetParam());
        TaskContainerFixture::SetUp();
        double start = clock.seconds;
        double loopStart = loop.now();
        DateUtilities::setClockForTesting([this, start, loopStart] { return start + loop.now() - loopStart; });
        DateUtilities::shared()->systemClockDidChange(); // the day change armed on the virtual loop
        midnight = DateUtilities::timeForDayAfter(DateUtilities::today());
        lists = {list("L0", 1), list("L1", 2), list("L2", 3)};
        tags = {tag("T0"), tag("T1")};
        anna = create<Delegate>(DataManager::delegateEntity());
        anna->setName(str("Anna").get());
        office = create<Location>(DataManager::locationEntity());
        office->setTitle(str("Office").get());
        for (int i = 0; i < 12; ++i)
            newTask();
        ASSERT_TRUE(commit());
    }
    void TearDown() override
    {
        rows.clear();
        graphs.clear();
        DateUtilities::setClockForTesting(nullptr);
    }

    ActiveLocationsContainer* active() { return manager->locationManager()->activeLocationsContainer(); }
    std::vector<std::function<Container*()>> rowMakers()
    {
        return {
            [&] { return (new AllTasksContainer())->initWithTaskPool(pool()); },
            [&] { return (new DelegatedTasksContainer())->initWithTaskPool(pool()); },
            [&] { return (new ActualTasksContainer())->initWithTaskPool(pool(), active()); },
            [&] { return (new UpcomingTasksContainer())->initWithTaskPool(pool()); },
            [&] { return (new TodayTasksContainer())->initWithTaskPool(pool()); },
            [&] { return (new AnytimeTasksContainer())->initWithTaskPool(pool()); },
            [&] { return (new CompleteTasksContainer())->initWithTaskPool(pool()); },
            [&] { return (new CircleTasksContainer())->initWithTaskPool(pool()); },
            [&] { return (new OverdueTasksContainer())->initWithTaskPool(pool()); },
            [&] { return (new TaggedTasksContainer())->initWithTag(tags[0]); },
            [&] { return (new ListContentsContainer())->initWithList(lists[0]); },
            [&] { return (new DelegateTasksContainer())->initWithDelegate(anna); },
            [&] { return (new LocationTasksContainer())->initWithLocation(office); },
            [&] {
                auto* search = (new SearchResultsContainer())->initWithDatabase(db());
                search->setSearchString(str("1").get());
                return search;
            },
        };
    }
    std::vector<std::function<GraphContainer*()>> graphMakers()
    {
        return {
            [&] { return (new CompleteTasksGraphContainer())->initWithTaskPool(pool()); },
            [&] { return (new DelegatedTasksGraphContainer())->initWithTaskPool(pool()); },
            [&] { return (new TaggedTasksGraphContainer())->initWithTag(tags[0], pool()); },
            [&] { return (new ActualTasksGraphContainer())->initWithTaskPool(pool(), active()); },
            [&] { return (new UpcomingTasksGraphContainer())->initWithTaskPool(pool()); },
            [&] { return (new OverdueTasksGraphContainer())->initWithTaskPool(pool()); },
            [&] { return (new TodayTasksGraphContainer())->initWithTaskPool(pool()); },
            [&] { return (new AnytimeGraphContainer())->initWithTaskPool(pool()); },
            [&] { return (new ListGraphContainer())->initWithList(lists[0], pool()); },
        };
    }

    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }
    Task* newTask()
    {
        Task* t = task(("n" + std::to_string(made++)).c_str());
        if (pick(4))
            t->setList(lists[pick(lists.size())]);
        tasks.push_back(t);
        return t;
    }
    void changeOne()
    {
        Task* t = tasks[pick(tasks.size())];
        switch (pick(13)) {
        case 0:
            t->setComplete(!t->isComplete());
            break;
        case 1:
            t->setHasDueDate(pick(3) != 0);
            if (t->hasDueDate())
                t->setDueDate(midnight + (double(pick(120)) - 60) * 3600);
            break;
        case 2:
            t->setList(pick(5) ? lists[pick(lists.size())] : nullptr);
            break;
        case 3:
            t->setDelegate(pick(2) ? anna : nullptr);
            break;
        case 4: {
            Tag* g = tags[pick(tags.size())];
            if (!t->hasTag(g))
                t->addTag(g);
            else
                t->removeTag(g);
            break;
        }
        case 5:
        case 6: {
            Task* u = tasks[pick(tasks.size())];
            if (u != t && !pool()->areConnected(t, u) && (pick(2) == 0 || !pool()->isReachable(u, t, nullptr)))
                link(t, u);
            break;
        }
        case 7:
            if (ZDatabase::Edge* e = pool()->firstOutgoingEdge(t))
                db()->deleteObject(e->row());
            break;
        case 8:
            newTask();
            break;
        case 9:
            if (pick(3) == 0 && tasks.size() > 3) {
                db()->deleteObject(t->row());
                tasks.erase(std::find(tasks.begin(), tasks.end(), t));
            }
            break;
        case 10:
            t->setLocation(pick(2) ? office : nullptr);
            break;
        case 11:
            if (pick(2))
                active()->addLocation(office);
            else
                active()->removeLocation(office);
            break;
        case 12:
            t->setTitle(str((t->title()->utf8() + "'").c_str()).get());
            break;
        }
    }

    // Every container and graph made and kept live.
    void makeLive()
    {
        for (auto& make : rowMakers())
            rows.push_back(adopt(make()));
        for (auto& make : graphMakers())
            graphs.push_back(adopt(make()));
    }
    // Read, so that the next commit applies its changes to loaded rows.
    void readLive()
    {
        for (auto& c : rows)
            members(c.get());
    }
    // Each live container and graph beside one made afresh; `when` names
    // the moment in a failure.
    void expectLiveAsFresh(const std::string& when)
    {
        auto rowMakers = this->rowMakers();
        for (size_t k = 0; k < rows.size(); ++k) {
            auto fresh = adopt(rowMakers[k]());
            ASSERT_EQ(members(rows[k].get()), members(fresh.get())) << "container " << k << ", " << when;
        }
        auto graphMakers = this->graphMakers();
        for (size_t k = 0; k < graphs.size(); ++k) {
            auto fresh = adopt(graphMakers[k]());
            ASSERT_EQ(members(graphs[k].get()), members(fresh.get())) << "graph " << k << ", " << when;
        }
    }

    // "" when every group of linked tasks (links taken without direction)
    // has one groupIndex of its own and no unlinked task has a group; else
    // the first task that breaks it.
    std::string groupsAgainstLinks()
    {
        std::map<Task*, int32_t> group;
        std::unique_ptr<ZDatabase::VertexIterator> all(pool()->vertexIterator());
        while (all->next()) {
            auto* task = static_cast<Task*>(all->current());
            group[task] = task->intForKey(TaskModelKeys::groupIndex());
        }
        std::set<int32_t> taken;
        std::set<Task*> seen;
        for (auto [start, number] : group) {
            if (seen.count(start))
                continue;
            std::vector<Task*> component{start};
            seen.insert(start);
            for (size_t i = 0; i < component.size(); ++i) {
                auto near = adopt(pool()->neighbours(component[i]));
                for (ZFoundation::Object* o : *near)
                    if (seen.insert(static_cast<Task*>(o)).second)
                        component.push_back(static_cast<Task*>(o));
            }
            bool alone = component.size() == 1;
            for (Task* task : component)
                if (alone ? group[task] > 0 : group[task] != number || number <= 0)
                    return titleOf(task) + " has group " + std::to_string(group[task]);
            if (!alone && !taken.insert(number).second)
                return titleOf(start) + " shares group " + std::to_string(number) + " with another group";
        }
        return "";
    }
    // "" when the tasks on cycles have orderIndex -1 and every other one a
    // layer from 1 on; else the first task that breaks it.
    std::string cyclesAgainstOrderIndex()
    {
        std::set<ZFoundation::Object*> onCycles;
        auto components = adopt(ZDatabase::stronglyConnectedComponents(pool()));
        for (ZFoundation::Object* component : *components)
            for (ZFoundation::Object* task : *static_cast<ZFoundation::Set*>(component))
                onCycles.insert(task);
        std::unique_ptr<ZDatabase::VertexIterator> all(pool()->vertexIterator());
        while (all->next()) {
            auto* task = static_cast<Task*>(all->current());
            if (onCycles.count(task) ? task->orderIndex() != -1 : task->orderIndex() < 1)
                return titleOf(task) + " has orderIndex " + std::to_string(task->orderIndex());
        }
        return "";
    }

    // Closes the model, opens its file again and makes every container and
    // graph again: each shows what it showed before. The office stays active
    // if it was: the location monitor would find it again.
    void expectSameAfterReopening()
    {
        std::vector<std::string> before;
        for (auto& c : rows)
            before.push_back(members(c.get()));
        for (auto& g : graphs)
            before.push_back(members(g.get()));
        auto uuidOf = [](ZFoundation::Object* object) { return dynamic_cast<ZCRDT::CRDTObject*>(object)->uuid(); };
        std::vector<ZFoundation::UUID> listIDs, tagIDs;
        for (TaskList* l : lists)
            listIDs.push_back(uuidOf(l));
        for (Tag* t : tags)
            tagIDs.push_back(uuidOf(t));
        ZFoundation::UUID annaID = uuidOf(anna), officeID = uuidOf(office);
        bool officeActive = active()->count() > 0;
        rows.clear();
        graphs.clear();
        tasks.clear();
        reopen();
        auto find = [&](const ZFoundation::UUID& uuid, ZDatabase::Entity* entity) {
            return db()->objectWithUUID(uuid, entity);
        };
        for (size_t i = 0; i < lists.size(); ++i)
            lists[i] = dynamic_cast<TaskList*>(find(listIDs[i], DataManager::listEntity()));
        for (size_t i = 0; i < tags.size(); ++i)
            tags[i] = dynamic_cast<Tag*>(find(tagIDs[i], DataManager::tagEntity()));
        anna = dynamic_cast<Delegate*>(find(annaID, DataManager::delegateEntity()));
        office = dynamic_cast<Location*>(find(officeID, DataManager::locationEntity()));
        if (officeActive)
            active()->addLocation(office);
        makeLive();
        size_t k = 0;
        for (auto& c : rows)
            EXPECT_EQ(members(c.get()), before[k++]) << "container " << &c - rows.data() << " reopened";
        for (auto& g : graphs)
            EXPECT_EQ(members(g.get()), before[k++]) << "graph " << &g - graphs.data() << " reopened";
    }

    QuilloryTest::VirtualMainLoop loop;
    std::mt19937 random{1};
    double midnight = 0;
    std::vector<TaskList*> lists;
    std::vector<Tag*> tags;
    Delegate* anna = nullptr;
    Location* office = nullptr;
    std::vector<Task*> tasks;
    int made = 0;
    std::vector<ObjPtr<Container>> rows;
    std::vector<ObjPtr<GraphContainer>> graphs;
};

} // namespace TaskModelTest
