// The same live containers and graphs while another device edits too: a
// plain synced database of the task schema that changes rows directly
// (completion, due dates, lists, delegates, locations, tags, links, new,
// retitled and deleted tasks, lists of its own made and deleted) and trades
// change messages with the model's database at random moments, so that
// messages bring edits of tasks this side has changed, deleted or never
// seen; now and then a statement a merge needs is refused. After every
// commit and every merge here, each container and graph shows what one made
// afresh shows; once the rounds are over, so does the file opened again.
// Group numbers are not checked: the other device does not keep them.

#include "Model/RandomTaskRounds.h"

#include "CRDT/SyncTestSupport.h"
#include "Database/Relationship.h"
#include "Foundation/Array.h"

namespace {

using namespace TaskModelTest;
using ZCRDT::CRDTObject;
using ZFoundation::UUID;

const UUID& uuidOf(ZFoundation::Object* object) { return dynamic_cast<CRDTObject*>(object)->uuid(); }

// What changed in `from` since `sent`, merged into `to`; `sent` moves on.
bool send(ZCRDT::CRDTDatabase* from, int64_t& sent, ZCRDT::CRDTDatabase* to)
{
    int64_t newest = sent;
    auto message = adopt(from->changesJSONSince(sent, newest));
    if (!message || !to->mergeJSON(message.get()))
        return false;
    sent = newest;
    return true;
}

class ContainersAfterMergesTest : public RandomTaskRoundsFixture {
protected:
    void SetUp() override
    {
        RandomTaskRoundsFixture::SetUp();
        peer = std::make_unique<SyncTest::Replica>();
        ASSERT_TRUE(send(db(), sentHere, peer->db.get()));
    }

    // The local tasks after a merge: it adds and deletes some.
    void retakeTasks()
    {
        auto all = adopt(pool()->tasksForQuery(str("SELECT rowid AS rowid, * FROM tasks ORDER BY _uuid").get()));
        tasks.clear();
        for (ZFoundation::Object* task : *all)
            tasks.push_back(static_cast<Task*>(task));
    }

    const ZDatabase::Relationship* peerRelationship(const char* name) const
    {
        return peer->entity("task")->relationshipNamed(str(name).get());
    }
    CRDTObject* peerTask(const std::vector<UUID>& live) { return peer->find("task", live[pick(live.size())]); }
    template <class T>
    CRDTObject* peerTwin(const std::vector<T*>& objects, const char* entityName)
    {
        return peer->find(entityName, uuidOf(objects[pick(objects.size())]));
    }

    // One edit of the other device's rows, not yet committed.
    void peerEdit()
    {
        std::vector<UUID> live = peer->live("tasks");
        CRDTObject* t = live.empty() ? nullptr : peerTask(live);
        size_t what = t ? pick(12) : 7;
        switch (what) {
        case 0: {
            bool complete = !t->boolForKey(str("complete").get());
            t->setBool(str("complete").get(), complete);
            if (complete) {
                t->setDouble(str("completionDate").get(), DateUtilities::now());
                t->setInt(str("completionDay").get(), DateUtilities::dayNumber(DateUtilities::now(), false));
            }
            break;
        }
        case 1: {
            bool due = pick(3) != 0;
            t->setBool(str("hasDueDate").get(), due);
            if (due) {
                double date = midnight + (double(pick(120)) - 60) * 3600;
                t->setDouble(str("dueDate").get(), date);
                t->setInt(str("dueDay").get(), DateUtilities::dayNumber(date, false));
            }
            break;
        }
        case 2: {
            std::vector<UUID> all = peer->live("lists");
            t->setRelatedObject(pick(5) ? peer->find("list", all[pick(all.size())]) : nullptr,
                                peerRelationship("list"));
            break;
        }
        case 3:
            t->setRelatedObject(pick(2) ? peer->find("delegate", uuidOf(anna)) : nullptr,
                                peerRelationship("delegate"));
            break;
        case 4:
            t->setRelatedObject(pick(2) ? peer->find("location", uuidOf(office)) : nullptr,
                                peerRelationship("location"));
            break;
        case 5: { // tag or untag
            CRDTObject* tag = peerTwin(tags, "tag");
            CRDTObject* link = peer->db->objectWithEdgeEnds(ZCRDT::ForeignUUID(tag->uuid(), t->uuid()),
                                                            peer->entity("tag_link"));
            if (link && link->state() == ZDatabase::DBObject::Clean)
                peer->db->deleteObject(link);
            else if (!link || link->state() == ZDatabase::DBObject::Deleted)
                peer->link("tag_link", tag, t);
            break;
        }
        case 6: { // link or unlink two tasks
            CRDTObject* u = peerTask(live);
            if (u == t)
                break;
            CRDTObject* link =
                peer->db->objectWithEdgeEnds(ZCRDT::ForeignUUID(t->uuid(), u->uuid()), peer->entity("edge"));
            if (link && link->state() == ZDatabase::DBObject::Clean)
                peer->db->deleteObject(link);
            else if (!link || link->state() == ZDatabase::DBObject::Deleted)
                peer->link("edge", t, u);
            break;
        }
        case 7: {
            CRDTObject* task = peer->create("task");
            task->setObject(str("title").get(), str(("p" + std::to_string(peerMade++)).c_str()).get());
            task->setDouble(str("creationDate").get(), DateUtilities::now());
            if (pick(2))
                task->setRelatedObject(peerTwin(lists, "list"), peerRelationship("list"));
            break;
        }
        case 8:
            if (pick(2))
                peer->db->deleteObject(t);
            break;
        case 9: {
            ZFoundation::String* title = t->stringForKey(str("title").get());
            t->setObject(str("title").get(), str(((title ? title->utf8() : "") + "\"").c_str()).get());
            break;
        }
        case 10: // a list of its own, made or deleted with its tasks' places
            if (pick(2)) {
                CRDTObject* list = peer->create("list");
                list->setObject(str("title").get(), str(("pL" + std::to_string(peerMade++)).c_str()).get());
                list->setDouble(str("orderWeight").get(), 4 + peerMade);
            } else {
                std::vector<UUID> own = peer->live("lists");
                own.erase(std::remove_if(own.begin(), own.end(), [&](const UUID& uuid) {
                    return std::any_of(lists.begin(), lists.end(), [&](TaskList* l) { return uuidOf(l) == uuid; });
                }), own.end());
                if (!own.empty())
                    peer->db->deleteObject(peer->find("list", own[pick(own.size())]));
            }
            break;
        default: // a task this side may have deleted since: brought back
            if (!deletedHere.empty()) {
                CRDTObject* gone = peer->find("task", deletedHere[pick(deletedHere.size())]);
                if (gone && gone->state() == ZDatabase::DBObject::Clean)
                    gone->setObject(str("notes").get(), str("back").get());
            }
            break;
        }
    }

    // Local edits as the rounds make them; the UUIDs of deleted tasks kept.
    void changeHere()
    {
        std::vector<UUID> before;
        for (Task* task : tasks)
            before.push_back(uuidOf(task->row()));
        for (int i = 1 + int(pick(4)); i > 0; --i)
            changeOne();
        for (const UUID& uuid : before)
            if (std::none_of(tasks.begin(), tasks.end(), [&](Task* t) { return t->row() && uuidOf(t->row()) == uuid; }))
                deletedHere.push_back(uuid);
    }

    // The other device.
    std::unique_ptr<SyncTest::Replica> peer;
    int64_t sentHere = 0;
    int64_t sentThere = 0;
    int peerMade = 0;
    std::vector<UUID> deletedHere;
};

TEST_P(ContainersAfterMergesTest, EachShowsWhatAFreshOneShowsAfterEveryMerge)
{
    makeLive();
    for (int round = 0; round < 60; ++round) {
        std::string when = "round " + std::to_string(round);
        switch (pick(5)) {
        case 0:
            changeHere();
            readLive();
            ASSERT_TRUE(commit()) << when;
            break;
        case 1:
            for (int i = 1 + int(pick(4)); i > 0; --i)
                peerEdit();
            ASSERT_TRUE(peer->db->commit()) << when;
            break;
        case 2:
            ASSERT_TRUE(send(db(), sentHere, peer->db.get())) << when;
            break;
        case 3: {
            // A merge whose commit may fail: a statement it needs is refused.
            // What is taken back comes again with the next message.
            static const char* const refused[] = {"INSERT ON tasks", "UPDATE ON tasks", "DELETE ON tasks",
                                                  "INSERT ON edges", "DELETE ON edges", "INSERT ON tag_links"};
            readLive();
            ASSERT_TRUE(db()->executeFormat("CREATE TRIGGER obstacle BEFORE %s BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                                            refused[pick(std::size(refused))]));
            send(peer->db.get(), sentThere, db());
            ASSERT_TRUE(db()->executeFormat("DROP TRIGGER obstacle;"));
            retakeTasks();
            break;
        }
        default:
            // Local edits not yet committed go in with the merge.
            if (pick(3) == 0)
                changeHere();
            readLive();
            ASSERT_TRUE(send(peer->db.get(), sentThere, db())) << when;
            retakeTasks();
            break;
        }
        if (pick(8) == 0)
            loop.run(double(pick(30)) * 3600 + 2);
        expectLiveAsFresh(when);
        if (HasFatalFailure())
            return;
    }
    expectSameAfterReopening();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ContainersAfterMergesTest, ::testing::Range(1u, 9u));

} // namespace
