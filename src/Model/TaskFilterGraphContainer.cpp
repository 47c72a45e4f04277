#include "Model/TaskFilterGraphContainer.h"

#include "Database/DBObject.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Model/Task.h"
#include "Model/TaskGraphSupport.h"
#include "Model/TaskPool.h"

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

// The due date stored on the task itself, when it has one.
bool ownDueDate(const Task* task, double* date)
{
    if (!task->hasDueDate())
        return false;
    auto [found, value] = task->dueDate();
    *date = value;
    return found;
}

double startOfToday() { return DateUtilities::timeForDayNumber(DateUtilities::today(), false); }
double startOfTomorrow() { return DateUtilities::timeForDayNumber(DateUtilities::today() + 1, false); }

} // namespace

TaskFilterGraphContainer* TaskFilterGraphContainer::initWithTaskPool(TaskPool* pool)
{
    initWithGraph(pool);
    return this;
}

void TaskFilterGraphContainer::free()
{
    if (_observingDays) {
        DateUtilities::shared()->dayChangeNotification()->removeObserver(this);
        _observingDays = false;
    }
    BaseGraphContainerSectionedByList::free();
}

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
    fillTasks(graph(), vertexQuery().c_str(), conditionValues(), vertices);
}

void TaskFilterGraphContainer::fillEdges(EdgeMap& edges)
{
    // The vertices are current when the edges are filled (reload fills them
    // first), and the pool holds every link.
    fillLinksAmong(this, edges);
}

bool TaskFilterGraphContainer::holdsTask(const Task* task) const
{
    return task && vertexWithId(task->identifier()) == task;
}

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
    for (const auto* rows : {db->deletedObjects(links), db->updatedObjects(links)})
        if (rows && rows->count())
            return ReloadEdges;
    bool linked = anyRow(db->insertedObjects(links), [this](DBObject* row) {
        ZDatabase::Edge* edge = edgeOfRow(row);
        return edge && holdsVertex(edge->source()) && holdsVertex(edge->target());
    });
    return linked ? unsigned(ReloadEdges) : 0u;
}

void TaskFilterGraphContainer::databaseDidCommit()
{
    if (unsigned flags = reloadFlagsForCommit())
        reload(flags);
    bool contentsChanged = false;
    checkTaskRelationshipChanges(contentsChanged);
    if (!contentsChanged)
        contentsChanged = hasUpdatedVertices();
    if (contentsChanged)
        postContentChangeIfMade();
}

bool CompleteTasksGraphContainer::passes(const Task* task) const { return task && task->isComplete(); }

bool DelegatedTasksGraphContainer::passes(const Task* task) const { return task && task->delegate(); }

UpcomingTasksGraphContainer* UpcomingTasksGraphContainer::initWithTaskPool(TaskPool* pool)
{
    TaskFilterGraphContainer::initWithTaskPool(pool);
    observeDayChanges();
    return this;
}

std::vector<double> UpcomingTasksGraphContainer::conditionValues() const { return {startOfTomorrow()}; }

bool UpcomingTasksGraphContainer::passes(const Task* task) const
{
    double due = 0;
    return task && !task->isComplete() && ownDueDate(task, &due) && due >= startOfTomorrow();
}

TodayTasksGraphContainer* TodayTasksGraphContainer::initWithTaskPool(TaskPool* pool)
{
    TaskFilterGraphContainer::initWithTaskPool(pool);
    observeDayChanges();
    return this;
}

std::vector<double> TodayTasksGraphContainer::conditionValues() const { return {startOfToday(), startOfTomorrow()}; }

bool TodayTasksGraphContainer::passes(const Task* task) const
{
    double due = 0;
    return task && ownDueDate(task, &due) && startOfToday() <= due &&
           due < startOfTomorrow();
}

bool AnytimeGraphContainer::passes(const Task* task) const { return task && !task->hasDueDate(); }
