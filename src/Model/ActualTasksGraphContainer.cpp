#include "Model/ActualTasksGraphContainer.h"

#include "Database/DBObject.h"
#include "Foundation/Container.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Model/DataManager.h"
#include "Model/TaskGraphSupport.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"

using namespace TaskGraphSupport;
using ZDatabase::DBObject;
using ZFoundation::Set;

ZF_DEFINE_CLASS(ActualTasksGraphContainer, BaseGraphContainerSectionedByList)

namespace {

// A changed column beyond completion and renumbering.
bool changedBeyondCompletion(const Set* columns)
{
    if (!columns)
        return false;
    for (ZFoundation::Object* column : *columns)
        if (!column->isEqual(TaskModelKeys::complete()) && !column->isEqual(TaskModelKeys::completionDate()) &&
            !column->isEqual(TaskModelKeys::completionDay()) && !column->isEqual(TaskModelKeys::orderIndex()) &&
            !column->isEqual(TaskModelKeys::groupIndex()))
            return true;
    return false;
}

bool hasRows(const ZDatabase::Database::ObjectTable* rows) { return rows && rows->count(); }

} // namespace

ActualTasksGraphContainer* ActualTasksGraphContainer::initWithTaskPool(TaskPool* pool,
                                                                       ZFoundation::Container* activeLocations)
{
    ZDatabase::Database* db = databaseOf(pool);
    if (!activeLocations && db)
        activeLocations = db->containerForKey(DataManager::actualLocationsKey());
    _activeLocations = activeLocations;
    initWithGraph(pool);
    if (_activeLocations)
        _activeLocations->changeNotification()->addObserver<&ActualTasksGraphContainer::activeLocationsDidChange>(this);
    return this;
}

void ActualTasksGraphContainer::free()
{
    if (_activeLocations && _activeLocations->hasChangeNotification())
        _activeLocations->changeNotification()->removeObserver(this);
    _activeLocations.reset();
    BaseGraphContainerSectionedByList::free();
}

const char* ActualTasksGraphContainer::vertexQuery()
{
    return "SELECT t.id FROM tasks AS t WHERE t.complete=0 AND t.delegate_id IS NULL AND "
           "t.id NOT IN (SELECT e.target_id FROM edges AS e JOIN tasks AS src ON e.source_id=src.id "
           "WHERE src.complete=0) AND (t.location_id IS NULL OR "
           "__containsObjectWithUIDInRegisteredContainerForKey(t.location_id, 'actualLocations')<>0);";
}

void ActualTasksGraphContainer::fillVertices(VertexMap& vertices)
{
    fillTasks(graph(), vertexQuery(), {}, vertices);
}

bool ActualTasksGraphContainer::analyseTasks(bool& contentsChanged)
{
    ZDatabase::Database* db = database();
    ZDatabase::Entity* tasks = entityNamed("task");
    ZDatabase::Entity* links = entityNamed("edge");
    bool reloadNeeded = hasRows(db->insertedObjects(tasks)) || hasRows(db->deletedObjects(tasks)) ||
                        hasRows(db->insertedObjects(links)) || hasRows(db->deletedObjects(links));
    bool sectioning = false;
    anyRow(db->updatedObjects(tasks), [&](DBObject* row) {
        const Set* columns = row->committedChangedColumns();
        const Set* relationships = row->committedChangedRelationships();
        if (columns && columns->containsObject(TaskModelKeys::complete()))
            reloadNeeded = true;
        if (changedBeyondCompletion(columns))
            contentsChanged = true;
        if (hasRelationship(relationships, tasks, "delegate") || hasRelationship(relationships, tasks, "location"))
            reloadNeeded = true;
        if (hasRelationship(relationships, tasks, "list"))
            sectioning = contentsChanged = true;
        else if (relationships && !relationships->isEmpty())
            contentsChanged = true;
        return reloadNeeded && contentsChanged && sectioning;
    });
    if (sectioning)
        setSectioningChanged(true);
    return reloadNeeded;
}

void ActualTasksGraphContainer::analyseLists(bool& contentsChanged)
{
    ZDatabase::Database* db = database();
    anyRow(db->updatedObjects(entityNamed("list")), [&](DBObject* row) {
        const Set* columns = row->committedChangedColumns();
        if (columns && columns->containsObject(TaskModelKeys::orderWeight())) {
            setSectioningChanged(true);
            return contentsChanged = true;
        }
        if (columns && columns->containsObject(TaskModelKeys::title()))
            contentsChanged = true;
        return false;
    });
}

void ActualTasksGraphContainer::databaseDidCommit()
{
    setSectioningChanged(false);
    ZDatabase::Database* db = database();
    if (!commitTouched(db, entityNamed("task")) && !commitTouched(db, entityNamed("edge")) &&
        !commitTouched(db, entityNamed("list")))
        return;
    bool contentsChanged = false;
    bool reloadNeeded = analyseTasks(contentsChanged);
    analyseLists(contentsChanged);
    bool reloaded = reloadNeeded && reload(ReloadVertices);
    // A reload that changed the vertices rebuilt the sections already.
    if (sectioningDidChange() && !reloaded)
        rebuildSections();
    if (contentsChanged)
        postContentChangeIfMade();
}
