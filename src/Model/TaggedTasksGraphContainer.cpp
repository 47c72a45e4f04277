/*
 * Filters the task pool's graph down to the tasks of one tag. Membership is expressed twice, as
 * SQL in condition() and as a test of a single task in passes(), and the two have to agree. After
 * a commit reloadFlagsForCommit() asks for a full reload if a task was deleted or the tag's links
 * may have changed, and otherwise leaves the answer to linkReloadFlags().
 */
#include "Model/TaggedTasksGraphContainer.h"

#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Database/Relationship.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Model/Tag.h"
#include "Model/TagLink.h"
#include "Model/Task.h"
#include "Model/TaskGraphSupport.h"

using namespace TaskGraphSupport;
using ZDatabase::DBObject;

ZF_DEFINE_CLASS(TaggedTasksGraphContainer, TaskFilterGraphContainer)

TaggedTasksGraphContainer* TaggedTasksGraphContainer::initWithTag(Tag* tag, TaskPool* pool)
{
    // The tag and its row id are set before the base init, because that init loads the graph and
    // the filter depends on both.
    _tag = tag;
    _tagRowid = tag ? tag->rowid() : 0;
    TaskFilterGraphContainer::initWithTaskPool(pool);
    return this;
}

// For row id 12 the condition ends in "WHERE tag_id=12)"; "0" is false for every row and leaves
// the graph empty.
std::string TaggedTasksGraphContainer::condition() const
{
    // A deleted tag's row id may be given to a new one.
    if (!_tag || _tag->state() == ZDatabase::DBObject::Deleted)
        return "0";
    // A row id, never user text.
    return "t.id IN (SELECT task_id FROM tag_links WHERE tag_id=" + std::to_string(_tagRowid) + ")";
}

// hasTag() queries the database, so a task whose row is not stored never passes.
bool TaggedTasksGraphContainer::passes(const Task* task) const
{
    return task && _tag && _tag->state() != ZDatabase::DBObject::Deleted && task->hasTag(_tag.get());
}

unsigned TaggedTasksGraphContainer::reloadFlagsForCommit()
{
    ZDatabase::Database* db = database();
    ZDatabase::Entity* tasks = entityNamed("task");
    ZDatabase::Entity* tagLinks = entityNamed("tag_link");
    // Any deleted task triggers the reload, whether or not it carried this tag.
    if (commitTouched(db, tasks)) {
        const auto* deleted = db->deletedObjects(tasks);
        if (deleted && deleted->count())
            return ReloadAll;
    }
    if (_tag && commitTouched(db, tagLinks)) {
        auto* tagRelationship = tagLinks->relationshipNamed(ZFoundation::adopt(ZFoundation::String::fromUTF8("tag")).get());
        bool inserted = anyRow(db->insertedObjects(tagLinks), [this](DBObject* row) {
            auto* link = dynamic_cast<TagLink*>(row);
            return link && link->tag() == _tag.get();
        });
        // A deleted link is compared by its foreign key with the row id saved at init, since a
        // deleted tag no longer reports its own.
        bool gone = inserted || anyRow(db->deletedObjects(tagLinks), [&](DBObject* row) {
            return tagRelationship && row->foreignKeyID(tagRelationship) == _tagRowid;
        });
        // An updated link counts when any of its relationships changed, whichever tag it names
        // now. A change of its order weight alone does not reload.
        bool moved = gone || anyRow(db->updatedObjects(tagLinks), [](DBObject* row) {
            return row->committedChangedRelationships() && !row->committedChangedRelationships()->isEmpty();
        });
        if (moved)
            return ReloadAll;
    }
    return linkReloadFlags();
}
