// Task values are read from and written to the task's row (or, for a task
// without one, its in-memory values). Tag queries bind their ids; a task
// whose row was never committed has no tags yet.

#include "Model/Task.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Database/Entity.h"
#include "Database/ExactCast.h"
#include "Database/Model.h"
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "Foundation/Array.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/LocalizedString.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Graph/Edge.h"
#include "Graph/IGraph.h"
#include "Model/Delegate.h"
#include "Model/DueDateWalk.h"
#include "Model/Location.h"
#include "Model/ModelQueries.h"
#include "Model/OrderWeights.h"
#include "Model/Tag.h"
#include "Model/TagLink.h"
#include "Model/TaskDBData.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"

#include <algorithm>
#include <vector>

using ZFoundation::adopt;
using ZFoundation::DateUtilities;
using ZFoundation::ObjPtr;
using ZFoundation::String;

ZF_DEFINE_CLASS(Task, ZDatabase::Vertex)

namespace {

// Null for a null row or one without a database, so callers need only test the entity before using
// row->database().
ZDatabase::Entity* entityNamed(ZDatabase::DBObject* row, const char* name)
{
    ZDatabase::Database* database = row ? row->database() : nullptr;
    return database && database->model() ? database->model()->entityNamedCString(name) : nullptr;
}

ZDatabase::Relationship* relationship(const TaskDBData* row, String* name)
{
    return row && row->entity() ? row->entity()->relationshipNamed(name) : nullptr;
}

// The object the row's relationship of that name holds, or null (also for
// a task without a row).
template <class T>
T* relatedObject(TaskDBData* row, String* name)
{
    ZDatabase::Relationship* related = relationship(row, name);
    return related ? ZDatabase::exactOrDynamicCast<T>(row->relatedObject(related)) : nullptr;
}

// Does nothing for a task without a row, so setList(), setDelegate() and setLocation() have no
// effect on one.
void setRelatedObject(TaskDBData* row, String* name, ZDatabase::DBObject* object)
{
    if (ZDatabase::Relationship* related = relationship(row, name))
        row->setRelatedObject(object, related);
}

// The task's tag ids with their link weights, in the order the task shows them.
std::vector<std::pair<int64_t, double>> tagWeights(TaskDBData* row)
{
    std::vector<std::pair<int64_t, double>> tags;
    ZDatabase::Entity* links = entityNamed(row, "tag_link");
    if (!links)
        return tags;
    auto result = adopt(row->database()->execute(ModelQueries::statement(
        "SELECT tag_id, orderWeight FROM %@ WHERE task_id=? ORDER BY orderWeight, tag_id", links,
        {row->rowid()})));
    while (result && result->step())
        tags.emplace_back(result->longLongColumn(0), result->doubleColumn(1));
    return tags;
}

} // namespace

TaskDBData* Task::taskRow() const { return ZDatabase::exactOrDynamicCast<TaskDBData>(row()); }

// Null for a null object, for one that is not a vertex row, and for a row whose vertex is not a
// Task.
Task* Task::ofRow(ZFoundation::Object* object)
{
    // Containers ask this of every row they section or scan: a task row
    // takes the exact-class shortcut past the walk through the rows'
    // virtual base.
    ZDatabase::VertexDBData* row = object && typeid(*object) == typeid(TaskDBData)
                                       ? ZDatabase::exactOrDynamicCast<TaskDBData>(object)
                                       : dynamic_cast<ZDatabase::VertexDBData*>(object);
    return row ? ZDatabase::exactOrDynamicCast<Task>(row->vertex()) : nullptr;
}

// The tag queries that go through here match links by row id, and a row that is New or has no
// positive id cannot have stored links. Null therefore stands for "no tags" in the callers.
TaskDBData* Task::storedRow() const
{
    TaskDBData* taskRow = this->taskRow();
    return taskRow && taskRow->state() != ZDatabase::DBObject::New && taskRow->rowid() > 0 ? taskRow : nullptr;
}

ZFoundation::Dictionary* Task::allValues() const
{
    ZFoundation::Dictionary* values = Vertex::allValues();
    values->setObjectForKey(TaskModelKeys::title(), title());
    values->setObjectForKey(TaskModelKeys::complete(),
                            isComplete() ? ZFoundation::Value::yes() : ZFoundation::Value::no());
    // Only the task's own due date is copied. A date that dueDate() would reach through other
    // tasks is left out, and the key is then absent.
    if (row()) {
        if (ZFoundation::Object* due = row()->objectForKey(TaskModelKeys::dueDate()))
            values->setObjectForKey(TaskModelKeys::dueDate(), due);
    }
    return values;
}

// Never null: a missing title reads as the empty string. displayTitle() gives the placeholder text
// instead.
String* Task::title() const
{
    String* title = stringForKey(TaskModelKeys::title());
    return title ? title : String::emptyString();
}

void Task::setTitle(String* title)
{
    // Setting an equal title writes nothing, so the row is not marked as changed for it.
    String* current = stringForKey(TaskModelKeys::title());
    if (!current || !current->isEqualToString(title))
        setObject(TaskModelKeys::title(), title);
}

String* Task::displayTitle() const
{
    // Retained while read: a merge may replace the title meanwhile.
    ZFoundation::ObjPtr<String> title = retainedStringForKey(TaskModelKeys::title());
    if (!title || title->length() == 0)
        return ZFoundation::localizedStringForCString("UntitledTask");
    // Adds a reference for the caller, because the local ObjPtr releases its own on return.
    title->retain();
    return title.get();
}

String* Task::notes() const
{
    String* notes = stringForKey(TaskModelKeys::notes());
    return notes ? notes : String::emptyString();
}

void Task::setNotes(String* notes)
{
    // As with the title, equal notes are not written again.
    String* current = stringForKey(TaskModelKeys::notes());
    if (!current || !current->isEqualToString(notes))
        setObject(TaskModelKeys::notes(), notes);
}

bool Task::isComplete() const { return boolForKey(TaskModelKeys::complete()); }

// Marking a task incomplete leaves the completion date and day of the last completion in place, so
// those values mean something only while isComplete() is true.
void Task::setComplete(bool complete)
{
    setBool(TaskModelKeys::complete(), complete);
    if (!complete)
        return;
    // The clock is read once, so that the date and the day number agree even when the call runs
    // across midnight.
    double now = DateUtilities::now();
    setDouble(TaskModelKeys::completionDate(), now);
    setInt(TaskModelKeys::completionDay(), DateUtilities::dayNumber(now, false));
}

double Task::completionDate() const { return doubleForKey(TaskModelKeys::completionDate()).second; }
double Task::creationDate() const { return doubleForKey(TaskModelKeys::creationDate()).second; }
bool Task::hasDueDate() const { return boolForKey(TaskModelKeys::hasDueDate()); }
void Task::setHasDueDate(bool hasDueDate) { setBool(TaskModelKeys::hasDueDate(), hasDueDate); }

// The walk may find the date on another task linked to this one; the first member of the pair is
// false when it finds none. ownDueDate() reads this task alone.
std::pair<bool, double> Task::dueDate() const { return DueDateWalk().dueDate(this); }

// Empty when the task holds no date of its own, which keeps "no date" apart from a date of 0.
std::optional<double> Task::ownDueDate() const
{
    if (auto* value = dynamic_cast<ZFoundation::Value*>(objectForKey(TaskModelKeys::dueDate())))
        return value->doubleValue().second;
    return std::nullopt;
}

// Writes the date and its day number together so that they stay in step. It does not touch the
// hasDueDate flag, and isOverdue() stays false until that is set as well.
void Task::setDueDate(double dueDate)
{
    setDouble(TaskModelKeys::dueDate(), dueDate);
    setInt(TaskModelKeys::dueDay(), DateUtilities::dayNumber(dueDate, false));
}

// The flag is read from this task, the date through the walk. The comparison is strict: with a due
// date of 1000 the task is not overdue at 1000 but is at 1001.
bool Task::isOverdue() const
{
    if (isComplete() || !hasDueDate())
        return false;
    // A task without any date is not late.
    auto [found, due] = dueDate();
    return found && DateUtilities::now() > due;
}

int32_t Task::orderIndex() const { return intForKey(TaskModelKeys::orderIndex()); }

TaskList* Task::list() const { return relatedObject<TaskList>(taskRow(), TaskModelKeys::list()); }
void Task::setList(TaskList* list) { setRelatedObject(taskRow(), TaskModelKeys::list(), list); }
Delegate* Task::delegate() const { return relatedObject<Delegate>(taskRow(), TaskModelKeys::delegate()); }
void Task::setDelegate(Delegate* delegate) { setRelatedObject(taskRow(), TaskModelKeys::delegate(), delegate); }
Location* Task::location() const { return relatedObject<Location>(taskRow(), TaskModelKeys::location()); }
void Task::setLocation(Location* location) { setRelatedObject(taskRow(), TaskModelKeys::location(), location); }

bool Task::hasAnyTags() const { return numberOfTags() > 0; }

// Counts rows of the link table only; links that are still held in _addedTagLinks are the business
// of currentTagLinks().
uint64_t Task::numberOfTags() const
{
    TaskDBData* row = storedRow();
    ZDatabase::Entity* links = entityNamed(row, "tag_link");
    if (!links)
        return 0;
    int64_t count = ModelQueries::integerResult(
        row->database(), ModelQueries::statement("SELECT COUNT(*) FROM %@ WHERE task_id=?", links, {row->rowid()}));
    return count > 0 ? static_cast<uint64_t>(count) : 0;
}

// Asks the database on each call, so the answer follows the stored links and not the ones just
// added. A null tag or a task without a stored row gives false.
bool Task::hasTag(Tag* tag) const
{
    TaskDBData* row = storedRow();
    ZDatabase::Entity* links = entityNamed(row, "tag_link");
    if (!links || !tag)
        return false;
    return ModelQueries::integerResult(row->database(),
                                       ModelQueries::statement("SELECT COUNT(task_id) FROM %@ WHERE task_id=? AND tag_id=?",
                                                               links, {row->rowid(), tag->rowid()})) != 0;
}

// Finds the stored link only, under the same conditions as hasTag(), and returns null when there
// is none.
TagLink* Task::tagLink(Tag* tag) const
{
    TaskDBData* row = storedRow();
    ZDatabase::Entity* links = entityNamed(row, "tag_link");
    if (!links || !tag)
        return nullptr;
    return dynamic_cast<TagLink*>(ModelQueries::firstObject(
        row->database(), links,
        ModelQueries::statement("SELECT rowid AS rowid, * FROM %@ WHERE task_id=? AND tag_id=?", links,
                                {row->rowid(), tag->rowid()})));
}

// Joins two sources: the links in the table, less those being deleted, and the ones made by
// addTag() that are not saved yet. Stored links of weights 1 and 3 and an added one of weight 4
// come back as 1, 3, 4. The pointers are not retained for the caller.
std::vector<std::pair<double, ZDatabase::DBObject*>> Task::currentTagLinks()
{
    std::vector<std::pair<double, ZDatabase::DBObject*>> current;
    TaskDBData* row = taskRow();
    ZDatabase::Entity* links = entityNamed(row, "tag_link");
    if (!links || !row->database())
        return current;
    auto weight = [](ZDatabase::DBObject* link) { return link->doubleForKey(TaskModelKeys::orderWeight()).second; };
    auto stored = adopt(row->database()->objectsForStatement(
        links, ModelQueries::statement("SELECT rowid AS rowid, * FROM %@ WHERE task_id=?", links, {row->rowid()}),
        nullptr, nullptr));
    // A task without a row id has no stored links yet; only the added ones below can apply.
    if (stored && row->rowid() > 0)
        for (ZFoundation::Object* object : *stored) {
            auto* link = static_cast<ZDatabase::DBObject*>(object);
            // A link waiting for deletion can still be found by the query, but the task has
            // already lost it.
            if (link->state() != ZDatabase::DBObject::DeletionPending && link->state() != ZDatabase::DBObject::Deleted)
                current.emplace_back(weight(link), link);
        }
    // Once a link is saved it is no longer New and the query above finds it, so it is dropped here
    // to keep it from being listed twice.
    std::erase_if(_addedTagLinks,
                  [](const ObjPtr<ZDatabase::DBObject>& link) { return link->state() != ZDatabase::DBObject::New; });
    for (const ObjPtr<ZDatabase::DBObject>& link : _addedTagLinks)
        current.emplace_back(weight(link.get()), link.get());
    // The stable sort leaves links of equal weight in the order gathered, stored before added.
    // addTag() relies on the last entry having the largest weight.
    std::stable_sort(current.begin(), current.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return current;
}

// Links whose tag cannot be resolved are skipped, so the result can be shorter than
// currentTagLinks() and positions in the two need not match.
std::vector<Tag*> Task::currentTags()
{
    std::vector<Tag*> tags;
    for (const auto& [weight, row] : currentTagLinks())
        if (auto* link = dynamic_cast<TagLink*>(row))
            if (Tag* tag = link->tag())
                tags.push_back(tag);
    return tags;
}

// Uses taskRow() and not storedRow(), so that a task can be given tags before its first commit.
void Task::addTag(Tag* tag)
{
    TaskDBData* row = taskRow();
    auto* database = row ? dynamic_cast<ZCRDT::CRDTDatabase*>(row->database()) : nullptr;
    ZDatabase::Entity* links = entityNamed(row, "tag_link");
    if (!database || !links || !tag)
        return;
    // After the highest weight among the links the task has now.
    auto current = currentTagLinks();
    // Never below 0: weights 1 and 4 give 4, while -3 and -1 give 0, as does a task without links.
    double largest = current.empty() ? 0 : std::max(0.0, current.back().first);
    ZCRDT::CRDTObject* link = database->createLinkObject(links, tag, row);
    if (!link)
        return;
    link->setDouble(TaskModelKeys::orderWeight(), OrderWeights::weightAfter(largest));
    // Kept until it is saved, so that currentTagLinks() sees it at once and a second addTag()
    // before the commit is placed after this one.
    _addedTagLinks.emplace_back(link);
}

void Task::removeTag(Tag* tag)
{
    // Without a stored link to this tag there is nothing to delete, and the call has no effect.
    if (TagLink* link = tagLink(tag))
        link->database()->deleteObject(link);
}

// Both positions refer to the stored links ordered by weight and then tag id, not to
// currentTags(), which can include unsaved ones. Only the moved link gets a new weight: with
// weights 1, 2 and 3, moving position 2 to 0 rewrites the third link and leaves the others alone.
void Task::moveTag(uint64_t from, uint64_t to)
{
    TaskDBData* row = storedRow();
    if (!row)
        return;
    std::vector<std::pair<int64_t, double>> tags = tagWeights(row);
    double weight = 0;
    // When no weight can be given for the move, the method ends here, before tags[from] is read.
    if (!OrderWeights::weightForMove([&](uint64_t index) { return tags[index].second; }, tags.size(), from, to,
                                     weight))
        return;
    ZDatabase::Entity* links = entityNamed(row, "tag_link");
    auto* link = dynamic_cast<TagLink*>(ModelQueries::firstObject(
        row->database(), links,
        ModelQueries::statement("SELECT rowid AS rowid, * FROM %@ WHERE task_id=? AND tag_id=?", links,
                                {row->rowid(), tags[from].first})));
    if (link)
        link->setOrderWeight(weight);
}

// A strict order, as sorting needs: two tasks that are both open or both complete compare false
// either way, so a stable sort keeps their sequence.
bool Task::isBeforeInCompletionOrder(const Task* a, const Task* b) { return !a->isComplete() && b->isComplete(); }

void Task::free()
{
    // The task's own references are released before the base class tears down the vertex.
    _dependentTasks.reset();
    _enablingTasks.reset();
    _assignedTags.reset();
    Vertex::free();
}
