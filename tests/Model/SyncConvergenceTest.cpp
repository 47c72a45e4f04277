// Three task models edit at random (tasks made, renamed, annotated, completed,
// dated, filed, deleted; lists and tags made, renamed, deleted; tasks linked,
// unlinked, tagged, untagged), each sends only what changed since its last
// message, and the messages reach the others in random order, some twice.
// Once every message has arrived (and the messages the merges led to),
// all three hold the same rows, and no edit is lost except to a later edit
// of the same row made elsewhere: for every task, list and tag, an oracle
// keeps the row as the newest edit of any device left it (or its deletion),
// and every device must hold exactly that. Each device's groups follow its
// links. QUILLORY_CONVERGENCE_TRIALS (default 200) trials are run from
// QUILLORY_CONVERGENCE_SEED (default 1), in blocks.

#include "Graph/EdgeDBData.h"
#include "Model/Tag.h"
#include "Model/TaskList.h"
#include "support/SyncedTaskModels.h"
#include "support/TestEnvironment.h"
#include "support/TestClock.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

using namespace SyncedModels;
using ZFoundation::UUID;

using QuilloryTest::environmentNumber;

// The compared columns of each table, as text.
struct Table {
    // Also the middle part of the name of the table of deletions, as in _tasks_deleted.
    const char* name;
    // Spliced into the SELECT as it stands. The quote() calls keep a null apart from an empty
    // text: one reads NULL, the other ''.
    const char* columns;
};
// The oracle compares these columns alone; links and group numbers have checks of their own at the
// end of Trial::run.
const Table kTables[] = {
    {"tasks", "quote(title), quote(notes), complete, hasDueDate, quote(dueDate)"},
    {"lists", "quote(title)"},
    {"tags", "quote(title)"},
};

// Per row (table and UUID), the newest event any device made: the row's
// values after a local commit, or its deletion.
class Oracle {
public:
    // The rows and tombstones a local commit stamped after `before`.
    void record(Device& device, int64_t before)
    {
        // Call this straight after the commit and before the device receives anything. `before`
        // has to be read ahead of the edit: the strict comparison then leaves out what was stamped
        // up to that moment and keeps what the commit stamped.
        for (const Table& table : kTables) {
            std::string since = std::to_string(before);
            auto rows = adopt(device.db()->queryFormat("SELECT hex(_uuid), CAST(_timestamp AS INTEGER), %s FROM %s "
                                                       "WHERE _timestamp > %s;",
                                                       table.columns, table.name, since.c_str()));
            while (rows && rows->step())
                note(table.name, text(rows.get(), 0), rows->longLongColumn(1), values(rows.get(), 2));
            // A deleted row is no longer in its table, so its deletion is read from the table of
            // deletions, with the time it was stamped.
            auto gone = adopt(device.db()->queryFormat(
                "SELECT hex(uuid), CAST(timestamp AS INTEGER) FROM _%s_deleted WHERE timestamp > %s;", table.name,
                since.c_str()));
            while (gone && gone->step())
                note(table.name, text(gone.get(), 0), gone->longLongColumn(1), kDeleted);
        }
    }

    // What the device holds that differs from the oracle; empty when nothing.
    std::string differences(Device& device)
    {
        std::string out;
        for (const Table& table : kTables) {
            std::map<std::string, std::string> held;
            auto rows = adopt(device.db()->queryFormat("SELECT hex(_uuid), %s FROM %s;", table.columns, table.name));
            while (rows && rows->step())
                held[text(rows.get(), 0)] = values(rows.get(), 1);
            // Walks the rows the oracle knows, not those the device holds, so a row no local
            // commit ever recorded is not reported here.
            for (const auto& [key, event] : _newest) {
                if (key.first != table.name)
                    continue;
                auto found = held.find(key.second);
                // A row that is absent counts as deleted. This matches an oracle entry whose
                // newest event is a deletion and differs from one that still has values.
                std::string has = found == held.end() ? kDeleted : found->second;
                if (has != event.second)
                    out += key.first + " " + key.second + ": holds " + has + ", newest edit " + event.second + "\n";
            }
        }
        return out;
    }

private:
    // Cannot be mistaken for a row's values, since values() ends each column with "|".
    static constexpr const char* kDeleted = "<deleted>";

    static std::string text(ZDatabase::QueryResult* row, int column)
    {
        auto value = adopt(row->stringColumn(column));
        return value ? value->utf8() : std::string();
    }
    static std::string values(ZDatabase::QueryResult* row, int first)
    {
        std::string joined;
        for (int i = first; i < row->columnCount(); ++i)
            joined += text(row, i) + "|";
        return joined;
    }
    void note(const std::string& table, const std::string& uuid, int64_t timestamp, std::string state)
    {
        // A row not seen before starts at time 0 with an empty state, so its first event with a
        // positive stamp is taken. Later an older event is ignored: stamps 5, 3 and 7 leave the
        // state of 7. On equal stamps the one noted last wins, and record() notes deletions after
        // rows.
        auto& [time, newest] = _newest[{table, uuid}];
        if (timestamp >= time) {
            time = timestamp;
            newest = std::move(state);
        }
    }

    // Keyed by table name and UUID in hex; the value is the stamp of the newest event and the
    // state it left.
    std::map<std::pair<std::string, std::string>, std::pair<int64_t, std::string>> _newest;
};

class Trial {
public:
    // The edits, the delivery order and the repeats all draw from this one generator, so adding or
    // removing a draw shifts every choice after it.
    explicit Trial(unsigned seed) : _random(seed) {}

    // From 0 to n - 1. n must not be 0, since n - 1 would wrap to the largest size_t; callers that
    // pick from a list check first that it is not empty.
    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(_random); }
    template <class T>
    void shuffle(std::vector<T>& items)
    {
        std::shuffle(items.begin(), items.end(), _random);
    }

    void run()
    {
        QuilloryTest::TestClock clock;
        clock.seconds = 800272830.0;
        for (Device& device : _devices)
            ASSERT_TRUE(device.opened);
        for (int round = 0; round < 8; ++round) {
            for (size_t d = 0; d < 3; ++d) {
                for (int e = 0; e < 3; ++e) {
                    // Moves the clock on by 1 to 5 milliseconds before each edit, whichever device
                    // makes it, so that edits on different devices follow each other in time and
                    // "newest" has a meaning across them.
                    clock.seconds += 0.001 * double(1 + below(5));
                    const int64_t before = ZCRDT::crdtLastTimestamp();
                    edit(_devices[d]);
                    ASSERT_TRUE(_devices[d].db()->commit());
                    _oracle.record(_devices[d], before);
                }
                // One message covers the three commits above, so a row edited twice in between
                // travels in its last state.
                send(d);
            }
            for (size_t to = 0; to < 3; ++to)
                deliverSome(to, true);
            // A failed ASSERT inside deliverSome only returns from that function; this check is
            // what ends the trial.
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
        }
        // Everything reaches everyone; what the merges led to is sent on.
        for (int pass = 0; pass < 4; ++pass) {
            // Here nothing is held back: each device gets all it still lacks before any of them is
            // asked whether the merges left it something to send.
            for (size_t to = 0; to < 3; ++to)
                deliverSome(to, false);
            bool quiet = true;
            // send() stands first so that it runs for each device, even after another one has made
            // `quiet` false.
            for (size_t d = 0; d < 3; ++d)
                quiet = !send(d) && quiet;
            if (quiet)
                break;
        }
        // Needed when the fourth pass still sent something; after a quiet pass nothing is pending
        // and this does nothing.
        for (size_t to = 0; to < 3; ++to)
            deliverSome(to, false);
        for (size_t d = 0; d < 3; ++d) {
            SCOPED_TRACE("device " + std::to_string(d));
            EXPECT_EQ(_oracle.differences(_devices[d]), "");
            EXPECT_EQ(groupFaults(_devices[d]), "");
        }
        // Comparing the first with the second and the second with the third covers all three.
        EXPECT_TRUE(_devices[0].db()->hasSameContentAs(_devices[1].db()));
        EXPECT_TRUE(_devices[1].db()->hasSameContentAs(_devices[2].db()));
        EXPECT_EQ(links(_devices[0]), links(_devices[1]));
        EXPECT_EQ(links(_devices[1]), links(_devices[2]));
    }

private:
    struct Message {
        size_t from;
        std::string text;
        // Indexes of the devices that have this message. The sender is entered when it is stored,
        // so a device is never handed its own.
        std::set<size_t> reached;
    };

    // False when there was nothing to send.
    bool send(size_t d)
    {
        std::string text = _devices[d].send();
        // A text without the quoted word "entity" carries no change; it is not stored, and the
        // device counts as quiet.
        if (text.find("\"entity\"") == std::string::npos)
            return false;
        _sent.push_back({d, std::move(text), {d}});
        return true;
    }
    // A random part (or all) of what the device has not had yet, in random
    // order, now and then one twice.
    void deliverSome(size_t to, bool part)
    {
        // Holds indexes into _sent, chosen before the first delivery. With `part` each missing
        // message has an even chance; those passed over stay unreached and come up again in a
        // later call.
        std::vector<size_t> pending;
        for (size_t i = 0; i < _sent.size(); ++i)
            if (!_sent[i].reached.count(to) && (!part || below(2)))
                pending.push_back(i);
        shuffle(pending);
        for (size_t i : pending) {
            ASSERT_TRUE(_devices[to].receive(_sent[i].text)) << _sent[i].text.substr(0, 300);
            _sent[i].reached.insert(to);
            // After one delivery in four a message of this batch is picked to go again, but only
            // if it has already arrived. After the first delivery, for instance, only that same
            // message qualifies, so real repeats are rarer than one in four.
            if (below(4) == 0) {
                size_t again = pending[below(pending.size())];
                if (_sent[again].reached.count(to))
                    ASSERT_TRUE(_devices[to].receive(_sent[again].text));
            }
        }
    }

    std::vector<UUID> live(Device& device, const char* table)
    {
        // Sorted by UUID, so that a drawn index does not depend on the order in which the device
        // stored its rows.
        std::vector<UUID> uuids;
        auto rows = adopt(device.db()->queryFormat("SELECT _uuid FROM %s ORDER BY _uuid;", table));
        while (rows && rows->step())
            uuids.push_back(rows->uuidColumn(0));
        return uuids;
    }
    template <class T>
    T* any(Device& device, const char* table, const char* entity)
    {
        // Null when the table is empty, which edit() has to expect, above all in the first rounds.
        std::vector<UUID> uuids = live(device, table);
        return uuids.empty() ? nullptr
                             : dynamic_cast<T*>(device.db()->objectWithUUID(uuids[below(uuids.size())],
                                                                              device.entity(entity)));
    }
    Task* anyTask(Device& device)
    {
        std::vector<UUID> uuids = live(device, "tasks");
        return uuids.empty() ? nullptr : device.find(uuids[below(uuids.size())]);
    }
    ObjPtr<ZFoundation::String> name(const char* prefix)
    {
        // Numbers run from 0 to 999, so two rows may get the same title. That does no harm, as
        // rows are told apart by UUID.
        return adopt(ZFoundation::String::fromUTF8(std::string(prefix) + " " + std::to_string(_random() % 1000)));
    }

    void edit(Device& device)
    {
        // All three are drawn before the kind of edit is, and each may be null. On an empty device
        // only cases 0 and 6 change anything; the other cases then leave the commit with nothing
        // to record.
        Task* task = anyTask(device);
        auto* list = any<TaskList>(device, "lists", "list");
        auto* tag = any<Tag>(device, "tags", "tag");
        switch (below(14)) {
        case 0: {
            Task* made = device.task(name("task")->utf8String());
            if (list && below(2))
                made->setList(list);
            break;
        }
        case 1:
            if (task)
                task->setTitle(name("renamed").get());
            break;
        case 2:
            // One time in three the notes are set to null, so that clearing a column has to travel
            // as well as filling it.
            if (task)
                task->setNotes(below(3) ? name("notes").get() : nullptr);
            break;
        case 3:
            if (task)
                task->setComplete(!task->isComplete());
            break;
        case 4:
            if (task) {
                // The date is written only when the flag ends up on, and lies 0 to 99 whole hours
                // after the start of the trial's clock.
                task->setHasDueDate(below(3) != 0);
                if (task->hasDueDate())
                    task->setDueDate(800272830.0 + 3600.0 * double(below(100)));
            }
            break;
        case 5:
            // Null one time in four, and also when the device has no list: the task is then taken
            // out of its list.
            if (task)
                task->setList(below(4) ? list : nullptr);
            break;
        case 6:
            if (below(2)) {
                auto* made = dynamic_cast<TaskList*>(device.object("list"));
                made->setTitle(name("list").get());
            } else {
                auto* made = dynamic_cast<Tag*>(device.object("tag"));
                made->setTitle(name("tag").get());
            }
            break;
        case 7:
            if (list && below(2))
                list->setTitle(name("list renamed").get());
            else if (tag)
                tag->setTitle(name("tag renamed").get());
            break;
        case 8:
            // The row is deleted, not the Task, which stands for it; lists and tags below are
            // passed to deleteObject themselves.
            if (task && below(2))
                device.db()->deleteObject(task->row());
            break;
        case 9:
            if (list && below(2))
                device.db()->deleteObject(list);
            else if (tag && below(2))
                device.db()->deleteObject(tag);
            break;
        case 10:
        case 11:
            // Rules out linking a task to itself or twice on one device. Two devices may still
            // link the same pair before they hear of each other, and a longer cycle, such as a to
            // b to c to a, is allowed.
            if (Task* other = anyTask(device); task && other && other != task && !device.pool()->areConnected(task, other))
                device.link(task, other);
            break;
        case 12:
            if (ZDatabase::Edge* link = task ? device.pool()->firstOutgoingEdge(task) : nullptr)
                device.db()->deleteObject(link->row());
            break;
        default:
            if (task && tag) {
                if (task->hasTag(tag))
                    task->removeTag(tag);
                else
                    task->addTag(tag);
            }
            break;
        }
    }

    static std::string links(Device& device)
    {
        // Read by UUID and sorted by both columns, so that devices compare equal whatever their
        // row ids or row order. The "#" keeps task links apart from tag links.
        return device.sql("SELECT hex(source_uuid), hex(target_uuid) FROM edges ORDER BY 1, 2") + "#" +
               device.sql("SELECT hex(tag_uuid), hex(task_uuid) FROM tag_links ORDER BY 1, 2");
    }

    // Tasks joined by links share a group number no other group has; a
    // task without links has -1.
    static std::string groupFaults(Device& device)
    {
        // Rebuilds the groups from the links alone: each task starts as its own parent and each
        // link joins the roots of its two ends. The stored numbers are then held against the
        // result.
        std::map<int64_t, int64_t> parent;
        std::function<int64_t(int64_t)> root = [&](int64_t id) {
            // Shortens the chain while climbing: with 1 under 2 and 2 under 3, a call for 1 puts 1
            // directly under 3 and returns 3.
            while (parent[id] != id)
                id = parent[id] = parent[parent[id]];
            return id;
        };
        std::map<int64_t, int64_t> group;
        auto tasks = adopt(device.db()->queryFormat("SELECT id, groupIndex FROM tasks;"));
        while (tasks && tasks->step()) {
            parent[tasks->longLongColumn(0)] = tasks->longLongColumn(0);
            group[tasks->longLongColumn(0)] = tasks->longLongColumn(1);
        }
        std::set<int64_t> linked;
        auto edges = adopt(device.db()->queryFormat("SELECT source_id, target_id FROM edges;"));
        while (edges && edges->step()) {
            int64_t a = edges->longLongColumn(0), b = edges->longLongColumn(1);
            linked.insert(a);
            linked.insert(b);
            parent[root(a)] = root(b);
        }
        std::map<int64_t, int64_t> numberOfRoot;
        std::map<int64_t, int64_t> rootOfNumber;
        std::string faults;
        for (const auto& [id, number] : group) {
            if (!linked.count(id)) {
                if (number != -1)
                    faults += "task " + std::to_string(id) + " without links in group " + std::to_string(number) + "\n";
                // Skips the maps below, where the -1 shared by tasks without links would look like
                // one group with many roots.
                continue;
            }
            int64_t r = root(id);
            // emplace leaves an existing entry alone and returns it, so the first task of a group
            // fixes its number and the first group to use a number owns it. If tasks 1 and 2 are
            // linked, 3 and 4 are linked, and all have number 5, then 5 belongs to the root of 1
            // and 2, and both 3 and 4 are reported.
            auto [atRoot, newRoot] = numberOfRoot.emplace(r, number);
            auto [atNumber, newNumber] = rootOfNumber.emplace(number, r);
            if (number <= 0 || atRoot->second != number || atNumber->second != r)
                faults += "task " + std::to_string(id) + " in group " + std::to_string(number) + "\n";
        }
        return faults;
    }

    std::mt19937 _random;
    Device _devices[3];
    Oracle _oracle;
    // Only grows during a trial, so indexes into it stay valid, and old messages remain there for
    // devices that have not had them yet.
    std::vector<Message> _sent;
};

// The trials run in blocks of consecutive seeds, each a test of its own, so
// that a parallel test run spreads them over its processes.
constexpr unsigned kConvergenceBlocks = 10;

class SyncConvergence : public ::testing::TestWithParam<unsigned> {};

TEST_P(SyncConvergence, ThreeTaskModelsLoseNoEditToIncrementalMessages)
{
    const unsigned first = environmentNumber("QUILLORY_CONVERGENCE_SEED", 1);
    const unsigned count = environmentNumber("QUILLORY_CONVERGENCE_TRIALS", 200);
    const unsigned block = GetParam();
    // The end of one block is the start of the next, so no seed is left out or run twice. With the
    // defaults block 0 runs seeds 1 to 20 and block 9 seeds 181 to 200. A count of 25 gives block
    // 0 two seeds and block 1 three; a count below 10 leaves some blocks empty.
    const unsigned end = first + count * (block + 1) / kConvergenceBlocks;
    for (unsigned seed = first + count * block / kConvergenceBlocks; seed < end; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Trial(seed).run();
        // Stops at the first failing seed, which the trace above names; other blocks still run
        // theirs.
        if (::testing::Test::HasFailure())
            break;
    }
}

// The end of Range is not included, so the blocks are 0 to 9.
INSTANTIATE_TEST_SUITE_P(Blocks, SyncConvergence, ::testing::Range(0u, kConvergenceBlocks));

} // namespace
