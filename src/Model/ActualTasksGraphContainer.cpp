/*
 * Holds the vertices of the tasks that can be done now and updates them after a commit without
 * running the query where it can. databaseDidCommit() first scans the change sets for effects on
 * membership, content and sections. If membership may have changed, it collects candidate vertices
 * and tests each one with ActualTasksRule, or reloads when the container is empty or the change
 * sets are incomplete. Sections are patched along with the vertices as long as their order is
 * known to be unchanged, and rebuilt otherwise.
 */
#include "Model/ActualTasksGraphContainer.h"

#include "Database/DBObject.h"
#include "Foundation/Container.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Graph/EdgeDBData.h"
#include "Graph/IGraph.h"
#include "Graph/VertexDBData.h"
#include "Model/ActualTasksRule.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskGraphSupport.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"

#include <memory>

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
    // Completion columns are left out because analyseTasks() answers a changed completion with a
    // membership test. A set of complete and completionDate gives false; one further column
    // outside this group gives true.
    for (ZFoundation::Object* column : *columns)
        if (!column->isEqual(TaskModelKeys::complete()) && !column->isEqual(TaskModelKeys::completionDate()) &&
            !column->isEqual(TaskModelKeys::completionDay()) && !column->isEqual(TaskModelKeys::orderIndex()) &&
            !column->isEqual(TaskModelKeys::groupIndex()))
            return true;
    return false;
}

// A null table and an empty one both mean that nothing changed.
bool hasRows(const ZDatabase::Database::ObjectTable* rows) { return rows && rows->count(); }

} // namespace

ActualTasksGraphContainer* ActualTasksGraphContainer::initWithTaskPool(TaskPool* pool,
                                                                       ZFoundation::Container* activeLocations)
{
    ZDatabase::Database* db = databaseOf(pool);
    if (!activeLocations && db)
        activeLocations = db->containerForKey(DataManager::actualLocationsKey());
    // Stored before the base class receives the graph, since fillVertices() reads this member to
    // choose how to load.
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
    // The SQL form of ActualTasksRule::isActual(). Loads use this text while commits use the rule
    // in memory, so a condition changed in one has to be changed in the other, or the list would
    // depend on how it was last updated.
    return "SELECT t.id FROM tasks AS t WHERE t.complete=0 AND t.delegate_id IS NULL AND "
           "t.id NOT IN (SELECT e.target_id FROM edges AS e JOIN tasks AS src ON e.source_id=src.id "
           "WHERE src.complete=0) AND (t.location_id IS NULL OR "
           "__containsObjectWithUIDInRegisteredContainerForKey(t.location_id, 'actualLocations')<>0);";
}

void ActualTasksGraphContainer::fillVertices(VertexMap& vertices)
{
    // The query asks the registered container of active locations.
    ZDatabase::Database* db = database();
    // When this object follows no container, or a different one, the in-memory test could
    // contradict the query, so the query is passed without it.
    if (!db || !_activeLocations || db->containerForKey(DataManager::actualLocationsKey()) != _activeLocations.get()) {
        fillTasks(graph(), vertexQuery(), {}, vertices);
        return;
    }
    fillTasks(
        graph(), vertexQuery(), {}, [this](Task* task) { return ActualTasksRule::isActual(task, _activeLocations.get()); },
        vertices);
}

bool ActualTasksGraphContainer::applyCandidates(const std::vector<ZDatabase::Vertex*>& candidates)
{
    bool changed = false;
    // The sections change with the vertices while no task changed list and
    // the lists, which order them, stayed as they were.
    bool sectionsKept = !sectioningDidChange() && !commitTouched(database(), entityNamed("list"));
    // Once sectionsKept turns false it stays false and the short circuit skips the remaining
    // section updates; finishChanges() is then told that the sections were not kept.
    auto take = [&](ZDatabase::Vertex* vertex) {
        if (insertVertex(vertex)) {
            changed = true;
            sectionsKept = sectionsKept && addVertexToSections(vertex);
        }
    };
    auto drop = [&](ZDatabase::Vertex* vertex) {
        // The vertex leaves its section while the container still holds it, and only then leaves
        // the container.
        sectionsKept = sectionsKept && removeVertexFromSections(vertex);
        // The call has to stand left of the operator. With the operands swapped, the first change
        // would short-circuit the later calls and those vertices would stay in the container.
        changed = removeVertex(vertex) || changed;
    };
    for (ZDatabase::Vertex* candidate : candidates) {
        // Besides passing the rule, the candidate must be the very object the graph returns for
        // its identifier, so a vertex that has left the graph or been replaced there is not taken.
        bool belongs = ActualTasksRule::isActual(dynamic_cast<Task*>(candidate), _activeLocations.get()) &&
                       graph()->vertexWithId(candidate->identifier()) == candidate;
        ZDatabase::Vertex* held = vertexWithId(candidate->identifier());
        // If another object with the same identifier is held, it is dropped before the candidate
        // is taken. A candidate that belongs and is already held needs nothing, which also makes
        // repeated candidates harmless.
        if (belongs && held != candidate) {
            if (held)
                drop(held);
            take(candidate);
        } else if (!belongs && held == candidate) {
            drop(candidate);
        }
    }
    finishChanges(changed, false, sectionsKept);
    return changed;
}

bool ActualTasksGraphContainer::collectCandidates(std::vector<ZDatabase::Vertex*>& candidates)
{
    ZDatabase::Database* db = database();
    ZDatabase::Entity* tasks = entityNamed("task");
    ZDatabase::Entity* links = entityNamed("edge");
    if (!db || db->hasUntrackedChanges(tasks) || db->hasUntrackedChanges(links))
        return false;
    // Returns false so that the scan goes on to the next row; rows without a loaded vertex are
    // passed over.
    auto addRow = [&](DBObject* row) {
        if (auto* task = dynamic_cast<ZDatabase::VertexDBData*>(row))
            if (ZDatabase::Vertex* vertex = task->vertex())
                candidates.push_back(vertex);
        return false;
    };
    anyRow(db->insertedObjects(tasks), addRow);
    // Deleted tasks are candidates too: the rule rejects them by the state of their row, and
    // applyCandidates() then drops the vertex if it is held.
    anyRow(db->deletedObjects(tasks), addRow);
    anyRow(db->updatedObjects(tasks), [&](DBObject* row) {
        addRow(row);
        const Set* columns = row->committedChangedColumns();
        auto* task = dynamic_cast<ZDatabase::VertexDBData*>(row);
        ZDatabase::Vertex* vertex = task ? task->vertex() : nullptr;
        // A changed completion works in both directions: completing a task may free its targets,
        // and reopening it may block them again.
        if (vertex && columns && columns->containsObject(TaskModelKeys::complete()) && graph()->hasOutgoingEdges(vertex)) {
            std::unique_ptr<ZDatabase::EdgeIterator> out(graph()->outgoingEdgesIterator(vertex));
            while (out->next())
                candidates.push_back(out->current()->target());
        }
        return false;
    });
    // A link with one end missing still adds the other, because addRow() ignores a null row.
    auto addEnds = [&](DBObject* row) {
        if (auto* link = dynamic_cast<ZDatabase::EdgeDBData*>(row))
            for (ZDatabase::VertexDBData* end : {link->sourceRow(), link->targetRow()})
                addRow(end);
        return false;
    };
    anyRow(db->insertedObjects(links), addEnds);
    anyRow(db->deletedObjects(links), addEnds);
    anyRow(db->updatedObjects(links), addEnds);
    return true;
}

bool ActualTasksGraphContainer::analyseTasks(bool& contentsChanged)
{
    ZDatabase::Database* db = database();
    ZDatabase::Entity* tasks = entityNamed("task");
    ZDatabase::Entity* links = entityNamed("edge");
    // Any task or link that came or went asks for the membership test, even if the task turns out
    // not to be actual; applyCandidates() finds out whether the vertices really change.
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
        // A move to another list changes both section and content. The other branch can add to a
        // flag set above: a new delegate sets reloadNeeded there and contentsChanged here.
        if (hasRelationship(relationships, tasks, "list"))
            sectioning = contentsChanged = true;
        else if (relationships && !relationships->isEmpty())
            contentsChanged = true;
        // Ends the scan once all three answers are true, as further rows could add nothing.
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
            // The assignment is intended: it notes the content change and returns true to end the
            // scan. A changed title alone returns false, because a later list may still have a new
            // weight.
            return contentsChanged = true;
        }
        if (columns && columns->containsObject(TaskModelKeys::title()))
            contentsChanged = true;
        return false;
    });
}

void ActualTasksGraphContainer::databaseDidCommit()
{
    // Reset before the early return, so a flag from the previous commit cannot linger; the
    // analysis below only ever sets it to true.
    setSectioningChanged(false);
    ZDatabase::Database* db = database();
    if (!commitTouched(db, entityNamed("task")) && !commitTouched(db, entityNamed("edge")) &&
        !commitTouched(db, entityNamed("list")))
        return;
    bool contentsChanged = false;
    bool reloadNeeded = analyseTasks(contentsChanged);
    // Must come before the candidates are applied, because applyCandidates() reads the sectioning
    // flag to decide whether the sections can be patched.
    analyseLists(contentsChanged);
    bool reloaded = false;
    if (reloadNeeded) {
        // Loaded vertices take the commit in place; a first load reads them.
        std::vector<ZDatabase::Vertex*> candidates;
        if (vertexCount() > 0 && collectCandidates(candidates))
            reloaded = applyCandidates(candidates);
        else
            reloaded = reload(ReloadVertices);
    }
    // A reload that changed the vertices rebuilt the sections already.
    if (sectioningDidChange() && !reloaded)
        rebuildSections();
    if (contentsChanged)
        postContentChangeIfMade();
}
