// Lists. Neighbour queries bind the weight (no text form of the double),
// so equal weights are compared exactly. Moving tasks marks the crossing
// links for deletion; the caller commits.

#include "Model/TaskList.h"

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Foundation/LocalizedString.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/IGraph.h"
#include "Model/ModelQueries.h"
#include "Model/Task.h"
#include "Model/TaskModelKeys.h"

#include <memory>
#include <vector>

using ZFoundation::String;

ZF_DEFINE_CLASS(TaskList, ZCRDT::CRDTObject)

String* TaskList::title() const { return stringForKey(TaskModelKeys::title()); }
void TaskList::setTitle(String* title) { setObject(TaskModelKeys::title(), title); }

// Reads the title through a retained pointer and hands the caller a reference of its own in both
// cases, so the caller must release the result.
String* TaskList::displayTitle() const
{
    // Retained while read: a merge may replace the title meanwhile.
    ZFoundation::ObjPtr<String> title = retainedStringForKey(TaskModelKeys::title());
    if (!title || title->length() == 0)
        return ZFoundation::localizedStringForCString("UntitledTaskList");
    // The smart pointer drops its reference on return; without this extra one the caller could be
    // left with a freed String.
    title->retain();
    return title.get();
}

double TaskList::orderWeight() const { return doubleForKey(TaskModelKeys::orderWeight()).second; }
void TaskList::setOrderWeight(double weight) { setDouble(TaskModelKeys::orderWeight(), weight); }

// Asks the database rather than the contents container. A list without a database or a positive
// row id counts as empty, as does one whose model has no "task" entity.
bool TaskList::isEmpty() const
{
    ZDatabase::Database* database = this->database();
    if (!database || rowid() <= 0)
        return true;
    ZDatabase::Entity* tasks = database->model()->entityNamedCString("task");
    // EXISTS stops at the first matching row and yields 1 or 0, so a long list costs no more than
    // a short one.
    return !tasks || ModelQueries::integerResult(database, ModelQueries::statement(
                                                               "SELECT EXISTS (SELECT 1 FROM %@ WHERE list_id=?)",
                                                               tasks, {rowid()})) == 0;
}

// Sorting towards the wanted side with LIMIT 1 picks the nearest weight. The strict comparison
// leaves out this list itself, but also every other list of the same weight: with weights 1, 2, 2
// and 5, either list of weight 2 has 5 as next and 1 as previous.
TaskList* TaskList::neighbour(bool next) const
{
    ZDatabase::Database* database = this->database();
    ZDatabase::Entity* entity = this->entity();
    if (!database || !entity)
        return nullptr;
    const char* sql = next ? "SELECT rowid AS rowid, * FROM %@ WHERE orderWeight>? ORDER BY orderWeight LIMIT 1"
                           : "SELECT rowid AS rowid, * FROM %@ WHERE orderWeight<? ORDER BY orderWeight DESC LIMIT 1";
    return dynamic_cast<TaskList*>(
        ModelQueries::firstObject(database, entity, ModelQueries::statement(sql, entity, {orderWeight()})));
}

TaskList* TaskList::nextList() const { return neighbour(true); }
TaskList* TaskList::previousList() const { return neighbour(false); }

void TaskList::moveTasks(const ZFoundation::Set* tasks)
{
    if (!tasks)
        return;
    for (ZFoundation::Object* object : *tasks) {
        auto* task = dynamic_cast<Task*>(object);
        if (!task)
            continue;
        // Set before the graph is looked at, so a task outside any graph still changes its list.
        task->setList(this);
        ZDatabase::IGraph* graph = task->graph();
        if (!graph)
            continue;
        // Collect first: deleting a committed link leaves the graph as it is
        // until the commit, but a new one leaves (and may be freed) at once.
        std::vector<ZFoundation::ObjPtr<ZDatabase::Edge>> crossing;
        // Each end is tested against the whole set, so the order of the moves does not matter.
        // With A and B moved and links A to B and B to C, the first stays and the second is
        // collected at B. A crossing link has just one moved end, so it is not collected twice.
        std::unique_ptr<ZDatabase::EdgeIterator> outgoing(graph->outgoingEdgesIterator(task));
        while (outgoing && outgoing->next())
            if (!tasks->containsObject(outgoing->current()->target()))
                crossing.emplace_back(outgoing->current());
        std::unique_ptr<ZDatabase::EdgeIterator> incoming(graph->incomingEdgesIterator(task));
        while (incoming && incoming->next())
            if (!tasks->containsObject(incoming->current()->source()))
                crossing.emplace_back(incoming->current());
        for (const auto& edge : crossing) {
            // A link without a row, or whose row has no database, is passed over.
            ZDatabase::DBObject* row = edge->row();
            if (row && row->database())
                row->database()->deleteObject(row);
        }
    }
}

// Tasks that should keep their links to each other must come in one call, because moving them one
// at a time would cut those links. Null entries are dropped and duplicates count once.
void TaskList::moveTasks(std::initializer_list<Task*> tasks)
{
    auto set = ZFoundation::adopt(new ZFoundation::Set());
    for (Task* task : tasks)
        if (task)
            set->addObject(task);
    moveTasks(set.get());
}

void TaskList::free()
{
    // Let go first, while the base part of the list is still whole.
    _contents.reset();
    CRDTObject::free();
}
