#pragma once
// Random rounds of task changes (completion, due dates, lists, delegates,
// tags, links, some closing cycles, new and deleted tasks, locations and the
// active ones, titles; on request also lists, tags, delegates and locations
// made and deleted, those the containers were made for among them) over a
// task model on a virtual clock, with every task container and task graph
// that a window shows made from it, and their members in short, to set
// beside ones made afresh. The order within a section is left out: a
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
#include "support/FakeLocationMonitor.h"
#include "support/VirtualTimeSupport.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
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
// with its members, the sections sorted; "" for no container.
inline std::string members(Container* c)
{
    if (!c)
        return "";
    uint64_t n = c->count();
    std::multiset<std::string> sections;
    for (uint64_t s = 0; s < c->sectionsCount(); ++s) {
        ZFoundation::TRange range = c->rangeForSectionAtIndex(s);
        std::multiset<std::string> titles;
        for (uint64_t i = range.location; i < range.location + range.length && i < n; ++i)
            titles.insert(titleOf(c->objectAtIndex(i)));
        ZFoundation::Section* header = c->sectionAtIndex(s);
        ZFoundation::String* title = header ? header->title() : nullptr;
        std::string section = (header ? title ? title->utf8() : "?" : "(no section)") + ":";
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
    // A monitor that leaves the active locations to the rounds.
    QuilloryTest::MonitorFactoryScope monitors;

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
        delegates = {anna};
        places = {office};
        subjectList = lists[0];
        subjectTag = tags[0];
        for (int i = 0; i < 12; ++i)
            newTask();
        ASSERT_TRUE(commit());
    }
    void TearDown() override
    {
        rows.clear();
        graphs.clear();
        gone.clear();
        DateUtilities::setClockForTesting(nullptr);
    }

    ActiveLocationsContainer* active() { return manager->locationManager()->activeLocationsContainer(); }
    // The object a container was made for is deleted (or, after reopening,
    // not found): none is made, and one made before must be empty.
    static bool deleted(ZDatabase::DBObject* subject)
    {
        return !subject || subject->state() == ZDatabase::DBObject::Deleted ||
               subject->state() == ZDatabase::DBObject::DeletionPending;
    }
    template <class Make>
    static Container* unlessDeleted(ZDatabase::DBObject* subject, Make make)
    {
        return deleted(subject) ? nullptr : make();
    }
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
            [&] { return unlessDeleted(subjectTag, [&] { return (new TaggedTasksContainer())->initWithTag(subjectTag); }); },
            [&] {
                return unlessDeleted(subjectList, [&] { return (new ListContentsContainer())->initWithList(subjectList); });
            },
            [&] { return unlessDeleted(anna, [&] { return (new DelegateTasksContainer())->initWithDelegate(anna); }); },
            [&] {
                return unlessDeleted(office, [&] { return (new LocationTasksContainer())->initWithLocation(office); });
            },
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
            [&] { return (new TaggedTasksGraphContainer())->initWithTag(subjectTag, pool()); },
            [&] { return (new ActualTasksGraphContainer())->initWithTaskPool(pool(), active()); },
            [&] { return (new UpcomingTasksGraphContainer())->initWithTaskPool(pool()); },
            [&] { return (new OverdueTasksGraphContainer())->initWithTaskPool(pool()); },
            [&] { return (new TodayTasksGraphContainer())->initWithTaskPool(pool()); },
            [&] { return (new AnytimeGraphContainer())->initWithTaskPool(pool()); },
            [&] { return (new ListGraphContainer())->initWithList(subjectList, pool()); },
        };
    }

    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }
    // One of the pool's objects; the only one without drawing.
    template <class T>
    T* one(const std::vector<T*>& pool)
    {
        return pool.empty() ? nullptr : pool.size() == 1 ? pool[0] : pool[pick(pool.size())];
    }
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
            t->setDelegate(pick(2) ? one(delegates) : nullptr);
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
            t->setLocation(pick(2) ? one(places) : nullptr);
            break;
        case 11:
            if (Location* place = one(places)) {
                if (pick(2))
                    active()->addLocation(place);
                else
                    active()->removeLocation(place);
            }
            break;
        case 12:
            t->setTitle(str((t->title()->utf8() + "'").c_str()).get());
            break;
        }
    }

    // Makes or deletes a list, tag, delegate or location; the containers'
    // own ones may go too. One list and one tag always stay.
    void makeOrDeleteOne()
    {
        auto drop = [&](auto& pool, size_t keep) {
            if (pool.size() <= keep)
                return;
            size_t index = pick(pool.size());
            auto* object = pool[index];
            pool.erase(pool.begin() + long(index));
            if (auto* place = dynamic_cast<Location*>(static_cast<ZDatabase::DBObject*>(object)))
                active()->removeLocation(place);
            gone.emplace_back(object);
            db()->deleteObject(object);
        };
        std::string name = "m" + std::to_string(made++);
        bool make = pick(2) == 0;
        switch (pick(4)) {
        case 0:
            if (make)
                lists.push_back(list(name.c_str(), double(made)));
            else
                drop(lists, 1);
            break;
        case 1:
            if (make)
                tags.push_back(tag(name.c_str()));
            else
                drop(tags, 1);
            break;
        case 2:
            if (make) {
                auto* person = create<Delegate>(DataManager::delegateEntity());
                person->setName(str(name.c_str()).get());
                delegates.push_back(person);
            } else {
                drop(delegates, 0);
            }
            break;
        case 3:
            if (make) {
                auto* place = create<Location>(DataManager::locationEntity());
                place->setTitle(str(name.c_str()).get());
                places.push_back(place);
            } else {
                drop(places, 0);
            }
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

    // "" when every link between tasks off cycles has its target below its
    // source; else the first link that breaks it.
    std::string layersAgainstLinks()
    {
        std::unique_ptr<ZDatabase::EdgeIterator> links(pool()->edgeIterator());
        while (links->next()) {
            auto* source = static_cast<Task*>(links->current()->source());
            auto* target = static_cast<Task*>(links->current()->target());
            if (source->orderIndex() != -1 && target->orderIndex() != -1 &&
                target->orderIndex() <= source->orderIndex())
                return titleOf(source) + " at " + std::to_string(source->orderIndex()) + " enables " +
                       titleOf(target) + " at " + std::to_string(target->orderIndex());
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
        auto uuids = [&](const auto& pool) {
            std::vector<ZFoundation::UUID> ids;
            for (auto* object : pool)
                ids.push_back(uuidOf(object));
            return ids;
        };
        std::vector<ZFoundation::UUID> listIDs = uuids(lists), tagIDs = uuids(tags), delegateIDs = uuids(delegates),
                                       placeIDs = uuids(places);
        std::set<std::string> activeIDs;
        for (uint64_t i = 0; i < active()->count(); ++i)
            activeIDs.insert(uuidOf(active()->objectAtIndex(i)).string()->utf8());
        // A deleted subject is not found again.
        auto subjectID = [&](ZFoundation::Object* subject) {
            auto* row = dynamic_cast<ZDatabase::DBObject*>(subject);
            return deleted(row) ? ZFoundation::UUID::nullUUID() : uuidOf(subject);
        };
        ZFoundation::UUID annaID = subjectID(anna), officeID = subjectID(office), listID = subjectID(subjectList),
                          tagID = subjectID(subjectTag);
        rows.clear();
        graphs.clear();
        tasks.clear();
        gone.clear();
        reopen();
        auto find = [&](const ZFoundation::UUID& uuid, ZDatabase::Entity* entity) {
            return db()->objectWithUUID(uuid, entity);
        };
        auto refind = [&](auto& pool, const std::vector<ZFoundation::UUID>& ids, ZDatabase::Entity* entity) {
            using T = std::remove_pointer_t<std::remove_reference_t<decltype(pool[0])>>;
            for (size_t i = 0; i < pool.size(); ++i)
                pool[i] = dynamic_cast<T*>(find(ids[i], entity));
        };
        refind(lists, listIDs, DataManager::listEntity());
        refind(tags, tagIDs, DataManager::tagEntity());
        refind(delegates, delegateIDs, DataManager::delegateEntity());
        refind(places, placeIDs, DataManager::locationEntity());
        anna = dynamic_cast<Delegate*>(find(annaID, DataManager::delegateEntity()));
        office = dynamic_cast<Location*>(find(officeID, DataManager::locationEntity()));
        subjectList = dynamic_cast<TaskList*>(find(listID, DataManager::listEntity()));
        subjectTag = dynamic_cast<Tag*>(find(tagID, DataManager::tagEntity()));
        for (Location* place : places)
            if (activeIDs.count(uuidOf(place).string()->utf8()))
                active()->addLocation(place);
        std::unique_ptr<ZDatabase::VertexIterator> all(pool()->vertexIterator());
        while (all->next())
            tasks.push_back(static_cast<Task*>(all->current()));
        std::sort(tasks.begin(), tasks.end(), [](Task* a, Task* b) { return titleOf(a) < titleOf(b); });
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
    std::vector<Delegate*> delegates;
    std::vector<Location*> places;
    // The list and tag the containers were made for.
    TaskList* subjectList = nullptr;
    Tag* subjectTag = nullptr;
    // Deleted lists, tags, delegates and locations, held while containers
    // may still hold them.
    std::vector<ObjPtr<ZDatabase::DBObject>> gone;
    std::vector<Task*> tasks;
    int made = 0;
    std::vector<ObjPtr<Container>> rows;
    std::vector<ObjPtr<GraphContainer>> graphs;
};

} // namespace TaskModelTest
