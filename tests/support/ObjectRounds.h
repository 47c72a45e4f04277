#pragma once
// Random rounds of pending work over the object fixture model: new lists,
// tasks (in a list, under a parent) and nodes, changed titles, lists and
// peers, deleted tasks (linked ones too) and new links. The rounds hold
// every object they made or changed.

#include "support/ObjectDatabase.h"

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace DatabaseTest {

class Rounds {
public:
    using Objects = std::vector<ZFoundation::ObjPtr<ZDatabase::DBObject>>;

    // Starts from a stored node anchored to itself: a new node cannot be.
    Rounds(ObjectDatabase& data, uint32_t seed) : _random(seed)
    {
        data.db->executeFormat("INSERT INTO nodes (id, name, anchor_id) VALUES (1, 'root', 1);");
        keep(_nodes, data.db->objectWithID(1, data.nodes()));
    }

    // Pending work of every kind on the database's objects.
    void changeSome(ObjectDatabase& data, int count)
    {
        using ZDatabase::DBObject;
        for (int i = 0; i < count; ++i) {
            switch (pick(8)) {
            case 0:
                keep(_lists, data.newList("list"));
                break;
            case 1:
            case 2: {
                DBObject* task = data.newTask("task", any(_lists));
                if (DBObject* parent = any(_tasks); parent && pick(2))
                    task->setRelatedObject(parent, data.relationship("task", "parent"));
                keep(_tasks, task);
                break;
            }
            case 3:
                if (DBObject* task = any(_tasks)) {
                    ObjectDatabase::set(task, "title", pick(2) ? "changed" : "again");
                    if (pick(2))
                        task->setRelatedObject(any(_lists), data.relationship("task", "list"));
                }
                break;
            case 4:
                if (DBObject* task = any(_tasks); task && pick(3) == 0)
                    data.db->deleteObject(task);
                break;
            case 5: {
                DBObject* a = any(_tasks);
                DBObject* b = any(_tasks);
                if (a && b && a != b && a->state() != DBObject::DeletionPending &&
                    b->state() != DBObject::DeletionPending && _linked.insert({a, b}).second)
                    keep(_links, data.db->createLinkObject(data.links(), {a, b}));
                break;
            }
            case 6: {
                // Nodes: a NOT NULL anchor to an older node, a peer anywhere
                // (peers refer to each other, so some passes have cycles).
                DBObject* node = data.db->createObject(data.nodes());
                ObjectDatabase::set(node, "name", "n");
                DBObject* anchor = any(_nodes);
                node->setRelatedObject(anchor ? anchor : _nodes.front().get(), data.relationship("node", "anchor"));
                keep(_nodes, node);
                break;
            }
            case 7:
                if (DBObject* node = any(_nodes))
                    node->setRelatedObject(any(_nodes), data.relationship("node", "peer"));
                break;
            }
        }
    }

    void forgetDeleted()
    {
        using ZDatabase::DBObject;
        // The pairs first: letting go of a link may free the tasks it names.
        std::erase_if(_linked, [](const auto& pair) {
            return pair.first->state() == DBObject::Deleted || pair.second->state() == DBObject::Deleted;
        });
        for (auto* objects : {&_lists, &_tasks, &_nodes, &_links})
            std::erase_if(*objects, [](const ZFoundation::ObjPtr<DBObject>& o) { return o->state() == DBObject::Deleted; });
    }

    const Objects& lists() const { return _lists; }
    const Objects& tasks() const { return _tasks; }
    const Objects& nodes() const { return _nodes; }
    const Objects& links() const { return _links; }

private:
    uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(_random); }
    ZDatabase::DBObject* any(const Objects& objects)
    {
        if (objects.empty())
            return nullptr;
        ZDatabase::DBObject* o = objects[pick(static_cast<uint32_t>(objects.size()))].get();
        return o->state() == ZDatabase::DBObject::Deleted ? nullptr : o;
    }
    static void keep(Objects& objects, ZDatabase::DBObject* object) { objects.emplace_back(object); }

    std::mt19937 _random;
    Objects _lists, _tasks, _nodes, _links;
    std::set<std::pair<ZDatabase::DBObject*, ZDatabase::DBObject*>> _linked;
};

} // namespace DatabaseTest
