/*
 * Loads the tasks of one list and the links among them from SQL, and decides after a commit how
 * much of that to load again. The commit handler first gathers reload flags from inserted and
 * deleted rows, then from updated tasks, and only then reloads. That order matters because the
 * checks compare the commit with the vertices and edges still held. Membership is tested against
 * the task's current list, so a moved task is reported as gone even while its vertex is held.
 */
#include "Model/ListGraphContainer.h"

#include "Database/DBObject.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Model/Task.h"
#include "Model/TaskGraphSupport.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"

#include <string>

using namespace TaskGraphSupport;
using ZDatabase::DBObject;

ZF_DEFINE_CLASS(ListGraphContainer, ZDatabase::BaseGraphContainer)

ListGraphContainer* ListGraphContainer::initWithList(TaskList* list, TaskPool* pool)
{
    // Set before initWithGraph, which loads: without a list the fill methods return at once and
    // the graph would stay empty.
    _list = list;
    initWithGraph(pool);
    return this;
}

bool ListGraphContainer::inThisList(const ZDatabase::Vertex* vertex) const
{
    auto* task = dynamic_cast<const Task*>(vertex);
    return task && _list && task->list() == _list.get();
}

int ListGraphContainer::concernsObject(ZFoundation::Object* object)
{
    int answer = BaseGraphContainer::concernsObject(object);
    auto* task = dynamic_cast<Task*>(object);
    // The pointer comparison limits this to a task this graph really holds; a stranger from
    // another list keeps the base class's answer.
    if (task && answer != 2 && vertexWithId(task->identifier()) == task && !inThisList(task))
        return 2;
    return answer;
}

bool ListGraphContainer::isVertexDeleted(const ZDatabase::Vertex* vertex) const
{
    return BaseGraphContainer::isVertexDeleted(vertex) || !inThisList(vertex);
}

bool ListGraphContainer::acceptsChangedColumns(const ZFoundation::Set* columns)
{
    return changedBeyondRenumbering(columns);
}

void ListGraphContainer::fillVertices(VertexMap& vertices)
{
    if (!_list)
        return;
    std::string sql = "SELECT id FROM tasks WHERE list_id=" + std::to_string(_list->rowid());
    fillTasks(graph(), sql.c_str(), {}, vertices);
}

void ListGraphContainer::fillEdges(EdgeMap& edges)
{
    if (!_list)
        return;
    // The same selection of tasks as in fillVertices, so that links are loaded only between
    // vertices that are loaded too. Keep the two in step.
    std::string sql = linksAmong("SELECT id FROM tasks WHERE list_id=" + std::to_string(_list->rowid()));
    fillLinks(graph(), sql.c_str(), {}, edges);
}

bool ListGraphContainer::tasksChanged()
{
    ZDatabase::Database* db = databaseOf(graph());
    ZDatabase::Entity* tasks = entityNamed(db, "task");
    // An inserted task counts only if it is in this list now.
    if (anyRow(db->insertedObjects(tasks), [this](DBObject* row) { return inThisList(Task::ofRow(row)); }))
        return true;
    const auto* deleted = db->deletedObjects(tasks);
    // A deleted row may have lost its identity: any deletion counts.
    return deleted && deleted->count();
}

bool ListGraphContainer::linksChanged()
{
    ZDatabase::Database* db = databaseOf(graph());
    ZDatabase::Entity* links = entityNamed(db, "edge");
    if (anyRow(db->insertedObjects(links), [this](DBObject* row) {
            // One end in this list is enough here, although fillEdges wants both. The test is
            // therefore wider than the load, and a reload may bring no new edge.
            ZDatabase::Edge* edge = edgeOfRow(row);
            return edge && (inThisList(edge->source()) || inThisList(edge->target()));
        }))
        return true;
    return anyRow(db->deletedObjects(links), [this](DBObject* row) {
        ZDatabase::Edge* edge = edgeOfRow(row);
        // A deleted link counts if this graph holds that very edge, or if its row no longer leads
        // to an edge and so cannot be ruled out.
        return !edge || edgeWithForeignID(edgeKey(edge)) == edge;
    });
}

void ListGraphContainer::noteTaskChanges(bool& contentsChanged, unsigned& flags)
{
    ZDatabase::Database* db = databaseOf(graph());
    ZDatabase::Entity* tasks = entityNamed(db, "task");
    // anyRow serves as a loop here: returning false goes on to the next row, true ends it, and its
    // result is ignored.
    anyRow(db->updatedObjects(tasks), [&](DBObject* row) {
        Task* task = Task::ofRow(row);
        if (!task)
            return false;
        bool mine = inThisList(task);
        if (mine && changedBeyondRenumbering(row->committedChangedColumns()))
            contentsChanged = true;
        const ZFoundation::Set* relationships = row->committedChangedRelationships();
        if (hasRelationship(relationships, tasks, "list")) {
            bool held = vertexWithId(task->identifier()) == task;
            // Held but no longer mine is a departure, mine but not held an arrival; both need the
            // vertices and edges again. When the two agree, the set of tasks is unchanged.
            if (held != mine)
                flags |= ReloadAll;
        } else if (relationships && !relationships->isEmpty()) {
            contentsChanged = true;
        }
        // Stop only once the vertices are to be reloaded: with the edges
        // alone, a task that moved may still lie ahead.
        return contentsChanged && (flags & ReloadAll) == ReloadAll;
    });
}

void ListGraphContainer::postChangeNotification()
{
    ZDatabase::Database* db = databaseOf(graph());
    // A commit that touched neither tasks nor links ends here, with no notification.
    if (!commitTouched(db, entityNamed(db, "task")) && !commitTouched(db, entityNamed(db, "edge")))
        return;
    unsigned flags = tasksChanged() ? unsigned(ReloadAll) : 0u;
    if (linksChanged())
        flags |= ReloadEdges;
    bool contentsChanged = false;
    noteTaskChanges(contentsChanged, flags);
    // With no flags set, reload is not called and reloaded stays false.
    bool reloaded = flags && reload(flags);
    // A content change is posted whether or not a reload took place. The base handler runs only
    // when there was neither a content change nor a successful reload.
    if (contentsChanged)
        postContentChangeIfMade();
    else if (!reloaded)
        BaseGraphContainer::postChangeNotification();
}
