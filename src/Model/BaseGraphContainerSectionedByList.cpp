/*
 * Answers the section questions of a task graph container through the TaskGraphSupport helpers,
 * handing them the graph's database where they need it. It also works out, per commit, whether
 * updated tasks changed list.
 */
#include "Model/BaseGraphContainerSectionedByList.h"

#include "Database/DBObject.h"
#include "Model/TaskGraphSupport.h"

using namespace TaskGraphSupport;

ZF_DEFINE_ABSTRACT_CLASS(BaseGraphContainerSectionedByList, ZDatabase::BaseGraphContainer)

ZDatabase::Database* BaseGraphContainerSectionedByList::database() const { return databaseOf(graph()); }

ZDatabase::Entity* BaseGraphContainerSectionedByList::entityNamed(const char* name) const
{
    return TaskGraphSupport::entityNamed(database(), name);
}

ZFoundation::String* BaseGraphContainerSectionedByList::titleForSectionKey(int64_t key) const
{
    return sectionTitle(database(), key);
}

int64_t BaseGraphContainerSectionedByList::sectionKeyForVertex(const ZDatabase::Vertex* vertex) const
{
    return sectionKey(vertex);
}

int BaseGraphContainerSectionedByList::compareSectionKeys(int64_t a, int64_t b) const
{
    return compareSections(database(), a, b);
}

bool BaseGraphContainerSectionedByList::acceptsChangedColumns(const ZFoundation::Set* columns)
{
    return changedBeyondRenumbering(columns);
}

void BaseGraphContainerSectionedByList::checkTaskRelationshipChanges(bool& contentsChanged)
{
    // The flag describes one commit, so it is cleared before the early return; otherwise a commit
    // without task changes would still report the previous one's move.
    _sectioningChanged = false;
    ZDatabase::Database* db = database();
    ZDatabase::Entity* tasks = entityNamed("task");
    if (!commitTouched(db, tasks))
        return;
    // True is returned once a list change is found, because by then both flags are set and a
    // further row could add nothing.
    anyRow(db->updatedObjects(tasks), [&](ZDatabase::DBObject* row) {
        const ZFoundation::Set* relationships = row->committedChangedRelationships();
        if (hasRelationship(relationships, tasks, "list"))
            contentsChanged = _sectioningChanged = true;
        else if (relationships && !relationships->isEmpty())
            contentsChanged = true;
        return _sectioningChanged;
    });
    // Other relationship changes mark the contents alone and leave the sections as they are.
    if (contentsChanged && _sectioningChanged)
        rebuildSections();
}
