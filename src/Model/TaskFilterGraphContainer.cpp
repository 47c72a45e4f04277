/*
 * Keeps a graph of the tasks that pass a filter and the links between them in step with the
 * database. A full load goes through fillVertices and then fillEdges. After a commit,
 * databaseDidCommit asks reloadFlagsForCommit whether the tables are affected, tries
 * applyCommitInPlace, and falls back to reload with those flags. Subclasses supply the filter
 * twice, as SQL and as passes(); both must select the same tasks, since a load may use either and
 * commits are judged by passes(). The filters that depend on the date also reload when the day
 * changes.
 */
#include "Model/TaskFilterGraphContainer.h"

#include "Database/DBObject.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/VertexDBData.h"
#include "Model/Task.h"
#include "Model/TaskDateRules.h"
#include "Model/TaskGraphSupport.h"
#include "Model/TaskPool.h"

#include <memory>
#include <vector>

using namespace TaskGraphSupport;
using ZDatabase::DBObject;
using ZFoundation::DateUtilities;

ZF_DEFINE_ABSTRACT_CLASS(TaskFilterGraphContainer, BaseGraphContainerSectionedByList)
ZF_DEFINE_CLASS(CompleteTasksGraphContainer, TaskFilterGraphContainer)
ZF_DEFINE_CLASS(DelegatedTasksGraphContainer, TaskFilterGraphContainer)
ZF_DEFINE_CLASS(UpcomingTasksGraphContainer, TaskFilterGraphContainer)
ZF_DEFINE_CLASS(TodayTasksGraphContainer, TaskFilterGraphContainer)
ZF_DEFINE_CLASS(AnytimeGraphContainer, TaskFilterGraphContainer)

namespace {

// Reads the current day on every call, so a reload after a day change gets new bounds.
double startOfToday() { return DateUtilities::timeForDayNumber(DateUtilities::today(), false); }
double startOfTomorrow() { return DateUtilities::timeForDayNumber(DateUtilities::today() + 1, false); }

} // namespace

TaskFilterGraphContainer* TaskFilterGraphContainer::initWithTaskPool(TaskPool* pool)
{
    initWithGraph(pool);
    return this;
}

// The observer goes before the base class frees anything; left registered, the notification would
// later call into a freed container.
void TaskFilterGraphContainer::free()
{
    if (_observingDays) {
        DateUtilities::shared()->dayChangeNotification()->removeObserver(this);
        _observingDays = false;
    }
    BaseGraphContainerSectionedByList::free();
}

// The flag makes a second call harmless and tells free() whether there is an observer to remove.
void TaskFilterGraphContainer::observeDayChanges()
{
    if (_observingDays)
        return;
    DateUtilities::shared()->dayChangeNotification()->addObserver<&TaskFilterGraphContainer::dayDidChange>(this);
    _observingDays = true;
}

std::string TaskFilterGraphContainer::vertexQuery() const
{
    return "SELECT t.id FROM tasks AS t WHERE " + condition();
}

void TaskFilterGraphContainer::fillVertices(VertexMap& vertices)
{
    // Hands over both forms of the filter: fillTasks tests the pool's tasks with passes() when it
    // can reproduce the query's order, and otherwise runs the SQL.
    fillTasks(graph(), vertexQuery().c_str(), conditionValues(), [this](Task* task) { return passes(task); }, vertices);
}

void TaskFilterGraphContainer::fillEdges(EdgeMap& edges)
{
    // The vertices are current when the edges are filled (reload fills them
    // first), and the pool holds every link.
    fillLinksAmong(this, edges);
}

// Compares the object as well as the id, so a different Task object with the same identifier does
// not count as held.
bool TaskFilterGraphContainer::holdsTask(const Task* task) const
{
    return task && vertexWithId(task->identifier()) == task;
}

// Any deleted task asks for a full reload, held or not. An updated task does so only when its
// membership flips: in the complete tasks, finishing a task makes passes() true while holdsTask()
// is still false. A held task that still passes is left to the content check in databaseDidCommit.
unsigned TaskFilterGraphContainer::reloadFlagsForCommit()
{
    ZDatabase::Database* db = database();
    ZDatabase::Entity* tasks = entityNamed("task");
    if (commitTouched(db, tasks)) {
        const auto* deleted = db->deletedObjects(tasks);
        if ((deleted && deleted->count()) ||
            anyRow(db->insertedObjects(tasks), [this](DBObject* row) { return passes(Task::ofRow(row)); }) ||
            anyRow(db->updatedObjects(tasks), [this](DBObject* row) {
                Task* task = Task::ofRow(row);
                return task && passes(task) != holdsTask(task);
            }))
            return ReloadAll;
    }
    return linkReloadFlags();
}

unsigned TaskFilterGraphContainer::linkReloadFlags()
{
    ZDatabase::Database* db = database();
    ZDatabase::Entity* links = entityNamed("edge");
    if (!commitTouched(db, links))
        return 0;
    // Deleted and updated links count without a look at their ends; only inserted links are tested
    // for two held ends.
    for (const auto* rows : {db->deletedObjects(links), db->updatedObjects(links)})
        if (rows && rows->count())
            return ReloadEdges;
    bool linked = anyRow(db->insertedObjects(links), [this](DBObject* row) {
        ZDatabase::Edge* edge = edgeOfRow(row);
        return edge && holdsVertex(edge->source()) && holdsVertex(edge->target());
    });
    return linked ? unsigned(ReloadEdges) : 0u;
}

// Works whichever end of a link arrives first. If A and B both enter and A links to B, taking A
// skips the link because B is not yet held; taking B then finds it among the incoming edges.
void TaskFilterGraphContainer::takeTask(Task* task, bool& verticesChanged, bool& edgesChanged, bool& sectionsKept)
{
    if (!insertVertex(task))
        return;
    verticesChanged = true;
    // Once sectionsKept is false the section update is skipped on purpose, as the sections can no
    // longer be kept in step.
    sectionsKept = sectionsKept && addVertexToSections(task);
    // Its links whose other end is held, from the pool's tables.
    const ZDatabase::Graph* pool = graph();
    for (bool outgoing : {true, false}) {
        if (outgoing ? !pool->hasOutgoingEdges(task) : !pool->hasIncomingEdges(task))
            continue;
        std::unique_ptr<ZDatabase::EdgeIterator> edges(outgoing ? pool->outgoingEdgesIterator(task)
                                                                : pool->incomingEdgesIterator(task));
        while (edges->next()) {
            ZDatabase::Edge* edge = edges->current();
            // The call stands left of the ||, so the edge is inserted even when edgesChanged is
            // already true. The removals below follow the same pattern.
            if (holdsVertex(edge->source()) && holdsVertex(edge->target()) && !isEdgeDeleted(edge))
                edgesChanged = insertEdge(edge) || edgesChanged;
        }
    }
}

void TaskFilterGraphContainer::dropVertex(ZDatabase::Vertex* vertex, bool& verticesChanged, bool& edgesChanged,
                                          bool& sectionsKept)
{
    if (!holdsVertex(vertex))
        return;
    sectionsKept = sectionsKept && removeVertexFromSections(vertex);
    // The edges are collected first, so that removing them does not disturb the tables being
    // walked. They leave before the vertex, so no edge is left with an end that is not held.
    std::vector<ZDatabase::Edge*> edges;
    appendEdgesOf(vertex, edges);
    for (ZDatabase::Edge* edge : edges)
        edgesChanged = removeEdge(edge) || edgesChanged;
    verticesChanged = removeVertex(vertex) || verticesChanged;
}

// Every return of false comes before the first change, so the caller can still reload from an
// untouched state. The order then matters: deleted links and tasks leave, tasks come or go, and
// new links come last, when both their ends can be held.
bool TaskFilterGraphContainer::applyCommitInPlace()
{
    ZDatabase::Database* db = database();
    ZDatabase::Entity* tasks = entityNamed("task");
    ZDatabase::Entity* links = entityNamed("edge");
    if (!appliesCommitsInPlace() || !db || !graph() || db->hasUntrackedChanges(tasks) ||
        db->hasUntrackedChanges(links))
        return false;
    // A link whose ends moved: the links are read again.
    if (const auto* moved = db->updatedObjects(links); moved && moved->count())
        return false;
    bool verticesChanged = false;
    bool edgesChanged = false;
    // The sections change with the vertices while the lists, which order
    // them, stayed as they were.
    bool sectionsKept = !commitTouched(db, entityNamed("list"));
    auto vertexOf = [](DBObject* row) -> ZDatabase::Vertex* {
        auto* data = dynamic_cast<ZDatabase::VertexDBData*>(row);
        return data ? data->vertex() : nullptr;
    };
    // The callbacks here do their work as a side effect and return false, so that anyRow goes on
    // through all the rows.
    anyRow(db->deletedObjects(links), [&](DBObject* row) {
        if (ZDatabase::Edge* edge = edgeOfRow(row))
            edgesChanged = removeEdge(edge) || edgesChanged;
        return false;
    });
    anyRow(db->deletedObjects(tasks), [&](DBObject* row) {
        dropVertex(vertexOf(row), verticesChanged, edgesChanged, sectionsKept);
        return false;
    });
    auto follow = [&](DBObject* row) {
        Task* task = Task::ofRow(row);
        if (!task)
            return false;
        // Passing the filter is not enough: the task must also be the pool's own vertex under its
        // id. A held task that fails either test is dropped.
        bool belongs = passes(task) && graph()->vertexWithId(task->identifier()) == task;
        if (belongs && !holdsTask(task))
            takeTask(task, verticesChanged, edgesChanged, sectionsKept);
        else if (!belongs && holdsTask(task))
            dropVertex(task, verticesChanged, edgesChanged, sectionsKept);
        return false;
    };
    anyRow(db->insertedObjects(tasks), follow);
    anyRow(db->updatedObjects(tasks), follow);
    // Catches new links between tasks that were already held, which takeTask never visited; a link
    // it has already inserted may come up again here.
    anyRow(db->insertedObjects(links), [&](DBObject* row) {
        ZDatabase::Edge* edge = edgeOfRow(row);
        if (edge && holdsVertex(edge->source()) && holdsVertex(edge->target()) && !isEdgeDeleted(edge))
            edgesChanged = insertEdge(edge) || edgesChanged;
        return false;
    });
    finishChanges(verticesChanged, edgesChanged, sectionsKept);
    return true;
}

void TaskFilterGraphContainer::databaseDidCommit()
{
    // A commit that cannot affect the tables gives 0 and skips both the in-place update and the
    // reload, but still goes through the content check below.
    if (unsigned flags = reloadFlagsForCommit())
        if (!applyCommitInPlace())
            reload(flags);
    bool contentsChanged = false;
    checkTaskRelationshipChanges(contentsChanged);
    // The held vertices are searched for updates only when no relationship change has settled the
    // question already.
    if (!contentsChanged)
        contentsChanged = hasUpdatedVertices();
    if (contentsChanged)
        postContentChangeIfMade();
}

bool CompleteTasksGraphContainer::passes(const Task* task) const { return task && task->isComplete(); }

bool DelegatedTasksGraphContainer::passes(const Task* task) const { return task && task->delegate(); }

// Day changes have to be observed because a task due tomorrow stops being upcoming at midnight
// without any commit.
UpcomingTasksGraphContainer* UpcomingTasksGraphContainer::initWithTaskPool(TaskPool* pool)
{
    TaskFilterGraphContainer::initWithTaskPool(pool);
    observeDayChanges();
    return this;
}

// Fills the single "?" of condition(), the lower bound of the due date.
std::vector<double> UpcomingTasksGraphContainer::conditionValues() const { return {startOfTomorrow()}; }

bool UpcomingTasksGraphContainer::passes(const Task* task) const
{
    return task && TaskDateRules::isUpcoming(task);
}

TodayTasksGraphContainer* TodayTasksGraphContainer::initWithTaskPool(TaskPool* pool)
{
    TaskFilterGraphContainer::initWithTaskPool(pool);
    observeDayChanges();
    return this;
}

// The order must match the "?" marks in condition(): the first is the inclusive lower bound, the
// second the exclusive upper bound.
std::vector<double> TodayTasksGraphContainer::conditionValues() const { return {startOfToday(), startOfTomorrow()}; }

bool TodayTasksGraphContainer::passes(const Task* task) const
{
    return task && TaskDateRules::isDueToday(task);
}

// The null check comes first, so a missing task is not taken for one without a due date.
bool AnytimeGraphContainer::passes(const Task* task) const { return task && !task->hasDueDate(); }
