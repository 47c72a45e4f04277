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

// The condition written for the alias `alias` instead of "t".
std::string onAlias(std::string condition, const char* alias)
{
    for (size_t at = condition.find("t."); at != std::string::npos; at = condition.find("t.", at)) {
        bool wordStart = at == 0 || !(isalnum(static_cast<unsigned char>(condition[at - 1])) || condition[at - 1] == '_');
        if (wordStart) {
            condition.replace(at, 1, alias);
            at += std::char_traits<char>::length(alias) + 1;
        } else {
            at += 2;
        }
    }
    return condition;
}

// The due date stored on the task itself, when it has one.
bool ownDueDate(const Task* task, double* date)
{
    if (!task->hasDueDate())
        return false;
    auto [found, value] = task->dueDate();
    *date = value;
    return found;
}

// As the queries compute it.
double startOfDayAfterToday() { return DateUtilities::timeForDayNumber(DateUtilities::today() + 1, false); }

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
    return "SELECT t.rowid AS rowid, t.* FROM tasks AS t WHERE " + condition() + ";";
}

std::string TaskFilterGraphContainer::edgeQuery() const
{
    return "SELECT e.rowid AS rowid, e.* FROM edges AS e JOIN tasks AS t1 ON e.source_id=t1.id JOIN tasks AS t2 ON "
           "e.target_id=t2.id WHERE (" +
           onAlias(condition(), "t1") + ") AND (" + onAlias(condition(), "t2") + ");";
}

void TaskFilterGraphContainer::fillVertices(VertexMap& vertices)
{
    auto sql = ZFoundation::adopt(ZFoundation::String::fromUTF8(vertexQuery()));
    fillTasks(database(), sql.get(), vertices);
}

void TaskFilterGraphContainer::fillEdges(EdgeMap& edges)
{
    auto sql = ZFoundation::adopt(ZFoundation::String::fromUTF8(edgeQuery()));
    fillLinks(database(), sql.get(), edges);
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
            anyRow(db->insertedObjects(tasks), [this](DBObject* row) { return passes(taskOfRow(row)); }) ||
            anyRow(db->updatedObjects(tasks), [this](DBObject* row) {
                Task* task = taskOfRow(row);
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
    return linked ? ReloadEdges : 0;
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

std::string UpcomingTasksGraphContainer::condition() const
{
    return "t.complete=0 AND t.hasDueDate<>0 AND t.dueDate>=__startOfTheDay(__currentDay() + 1)";
}

bool UpcomingTasksGraphContainer::passes(const Task* task) const
{
    double due = 0;
    return task && !task->isComplete() && ownDueDate(task, &due) && due >= startOfDayAfterToday();
}

TodayTasksGraphContainer* TodayTasksGraphContainer::initWithTaskPool(TaskPool* pool)
{
    TaskFilterGraphContainer::initWithTaskPool(pool);
    observeDayChanges();
    return this;
}

std::string TodayTasksGraphContainer::condition() const
{
    return "t.hasDueDate<>0 AND __startOfTheDay(__currentDay())<=t.dueDate AND "
           "t.dueDate<__startOfTheDay(__currentDay() + 1)";
}

bool TodayTasksGraphContainer::passes(const Task* task) const
{
    double due = 0;
    return task && ownDueDate(task, &due) && DateUtilities::timeForDayNumber(DateUtilities::today(), false) <= due &&
           due < startOfDayAfterToday();
}

bool AnytimeGraphContainer::passes(const Task* task) const { return task && !task->hasDueDate(); }
