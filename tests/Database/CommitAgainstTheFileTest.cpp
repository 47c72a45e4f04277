// Random rounds of new, changed and deleted rows, with statements run
// directly on stored rows beside them, each ended by a commit (now and then
// by a revert first): afterwards every object the rounds hold
// agrees with the file. A clean object is cached under its row id (a link
// under its ends) and holds the values and references of its row; a deleted
// one is cached under nothing; nothing stays pending; and every row of the
// file that has a cached object has a live one.

#include "support/ObjectDatabase.h"
#include "support/ObjectRounds.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::ObjectDatabase;
using DatabaseTest::Rounds;

std::string idText(int64_t id) { return id ? std::to_string(id) : "NULL"; }

// The row id a reference names now.
int64_t referenceID(DBObject* object, Relationship* relationship)
{
    DBObject* related = object->relatedObject(relationship);
    return related ? related->rowid() : 0;
}

class CommitAgainstTheFile : public ::testing::TestWithParam<uint32_t> {
protected:
    // One row of the object's table as the file holds it, the columns joined by "|".
    std::string stored(DBObject* object, const char* table, const char* columns)
    {
        return data.rows(("SELECT " + std::string(columns) + " FROM " + table +
                          " WHERE id = " + std::to_string(object->rowid()) + ";")
                             .c_str());
    }
    void expectCachedOrGone(DBObject* object, Entity* entity)
    {
        if (object->state() == DBObject::Deleted) {
            EXPECT_FALSE(object->database());
            EXPECT_NE(data.db->cachedObject(object->rowid(), entity), object);
            return;
        }
        ASSERT_EQ(object->state(), DBObject::Clean);
        EXPECT_GT(object->rowid(), 0);
        EXPECT_EQ(data.db->cachedObject(object->rowid(), entity), object);
    }
    void expectAgreement(const Rounds& rounds)
    {
        EXPECT_FALSE(data.db->hasPendingObjects());
        Relationship* list = data.relationship("task", "list");
        Relationship* parent = data.relationship("task", "parent");
        for (const auto& task : rounds.tasks()) {
            SCOPED_TRACE("task " + std::to_string(task->rowid()));
            expectCachedOrGone(task.get(), data.tasks());
            if (task->state() == DBObject::Clean)
                EXPECT_EQ(stored(task.get(), "tasks", "title, list_id, parent_id"),
                          ObjectDatabase::text(task.get(), "title") + "|" + idText(referenceID(task.get(), list)) +
                              "|" + idText(referenceID(task.get(), parent)) + "\n");
        }
        for (const auto& object : rounds.lists()) {
            expectCachedOrGone(object.get(), data.lists());
            if (object->state() == DBObject::Clean)
                EXPECT_EQ(stored(object.get(), "lists", "title"), ObjectDatabase::text(object.get(), "title") + "\n");
        }
        Relationship* anchor = data.relationship("node", "anchor");
        Relationship* peer = data.relationship("node", "peer");
        for (const auto& node : rounds.nodes()) {
            expectCachedOrGone(node.get(), data.nodes());
            if (node->state() == DBObject::Clean)
                EXPECT_EQ(stored(node.get(), "nodes", "anchor_id, peer_id"),
                          idText(referenceID(node.get(), anchor)) + "|" + idText(referenceID(node.get(), peer)) + "\n");
        }
        Relationship* source = data.relationship("link", "source");
        Relationship* target = data.relationship("link", "target");
        for (const auto& link : rounds.links()) {
            ForeignID ends(referenceID(link.get(), source), referenceID(link.get(), target));
            if (link->state() == DBObject::Deleted) {
                EXPECT_NE(data.db->objectForForeignID(data.links(), link->foreignID()), link.get());
                continue;
            }
            ASSERT_EQ(link->state(), DBObject::Clean);
            EXPECT_EQ(link->foreignID(), ends);
            EXPECT_EQ(data.db->objectForForeignID(data.links(), ends), link.get());
            EXPECT_EQ(data.db->longLongForQuery("SELECT COUNT(*) FROM links WHERE source_id = %lld AND target_id = %lld;",
                                                ends.ids[0], ends.ids[1]),
                      1);
        }
        // A row's cached object, if any, is a live one.
        for (auto [table, entity] : {std::pair{"tasks", data.tasks()}, {"lists", data.lists()}, {"nodes", data.nodes()}}) {
            auto ids = adopt(data.db->prepare(adopt(String::fromUTF8("SELECT id FROM " + std::string(table) + ";")).get()));
            while (ids && ids->step())
                if (DBObject* cached = data.db->cachedObject(ids->longLongColumn(0), entity))
                    EXPECT_EQ(cached->state(), DBObject::Clean) << table << " " << ids->longLongColumn(0);
        }
        EXPECT_TRUE(data.rows("PRAGMA foreign_key_check;").empty());
    }

    // A statement run directly on stored rows: a task moved to another list
    // or parent or retitled, a task, a list or a task's links deleted. Its
    // cascades and the cached objects it touches are the database's to follow.
    void changeElsewhere(const Rounds& rounds, std::mt19937& random)
    {
        auto storedID = [&](const Rounds::Objects& objects) -> int64_t {
            if (objects.empty())
                return 0;
            DBObject* o = objects[random() % objects.size()].get();
            return o->state() == DBObject::Clean || o->state() == DBObject::Modified ? o->rowid() : 0;
        };
        int64_t task = storedID(rounds.tasks());
        int64_t list = storedID(rounds.lists());
        switch (random() % 6) {
        case 0:
            if (task && list)
                ASSERT_TRUE(data.db->executeFormat("UPDATE tasks SET list_id = %lld WHERE id = %lld;", list, task));
            break;
        case 1:
            if (int64_t parent = storedID(rounds.tasks()); task && parent)
                ASSERT_TRUE(data.db->executeFormat("UPDATE tasks SET parent_id = %lld WHERE id = %lld;", parent, task));
            break;
        case 2:
            if (task)
                ASSERT_TRUE(data.db->executeFormat("DELETE FROM tasks WHERE id = %lld;", task));
            break;
        case 3:
            if (list)
                ASSERT_TRUE(data.db->executeFormat("DELETE FROM lists WHERE id = %lld;", list));
            break;
        case 4:
            if (task)
                ASSERT_TRUE(data.db->executeFormat("UPDATE tasks SET title = 'elsewhere' WHERE id = %lld;", task));
            break;
        case 5:
            if (task)
                ASSERT_TRUE(data.db->executeFormat("DELETE FROM links WHERE source_id = %lld;", task));
            break;
        }
    }

    ObjectDatabase data;
};

TEST_P(CommitAgainstTheFile, EveryObjectAgreesWithItsRowAfterEachCommit)
{
    Rounds rounds(data, GetParam());
    std::mt19937 random(GetParam());
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        rounds.changeSome(data, 1 + int(random() % 30));
        for (int i = int(random() % 3); i > 0; --i)
            changeElsewhere(rounds, random);
        if (random() % 6 == 0) {
            ASSERT_TRUE(data.db->revert());
            for (const auto* objects : {&rounds.lists(), &rounds.tasks(), &rounds.nodes(), &rounds.links()})
                for (const auto& object : *objects)
                    ASSERT_TRUE(object->state() != DBObject::New && object->state() != DBObject::Modified);
            rounds.changeSome(data, 1 + int(random() % 10));
        }
        // Rows changed elsewhere are read again by a pass that saves
        // something: this round's pass has a row to save.
        data.newList("saved");
        ASSERT_TRUE(data.db->commit());
        expectAgreement(rounds);
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
        rounds.forgetDeleted();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CommitAgainstTheFile, ::testing::Range(1u, 13u));

} // namespace
