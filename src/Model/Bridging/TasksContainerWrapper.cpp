/*
 * Works out which rows of a task list to report as updated, using the objects changed by database
 * commits. While the interface is locked, each commit pass adds its changed objects to
 * _changedSincePost, and the next delivered change merges that set into its own and empties it.
 * The set is nullopt when the changes cannot be told, and then the base class decides. Mode and
 * lock calls go to the first completion decorator of the stack and have no effect without one.
 */
#include "Model/Bridging/TasksContainerWrapper.h"

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Graph/DBObjectsContainer.h"
#include "Model/Bridging/ShownTaskChanges.h"
#include "Model/CompletionContainerDecorator.h"

#include <algorithm>

ZF_DEFINE_CLASS(TasksContainerWrapper, ContainerWrapper)

namespace {
// Beyond this many kept tasks, a post updates every row.
constexpr size_t kMostKeptChanges = 8192;
} // namespace

TasksContainerWrapper::TasksContainerWrapper(ZFoundation::Container* container, WrapperFactory* factory)
    : ContainerWrapper(container, factory)
{
}

CompletionContainerDecorator* TasksContainerWrapper::completionDecorator() const
{
    return findInStack<CompletionContainerDecorator>();
}

GraphContainerWrapperCompletion* TasksContainerWrapper::interfaceCompletion()
{
    return completionDecorator() ? this : nullptr;
}

int64_t TasksContainerWrapper::mode() const
{
    auto* d = completionDecorator();
    return d ? d->mode() : 0;
}

void TasksContainerWrapper::setMode(int64_t mode)
{
    if (auto* d = completionDecorator())
        d->setMode(static_cast<int32_t>(mode));
}

void TasksContainerWrapper::lock()
{
    if (auto* d = completionDecorator())
        d->lock();
}

void TasksContainerWrapper::unlock()
{
    if (auto* d = completionDecorator())
        d->unlock();
}

void TasksContainerWrapper::updatedRowsOfDeliveredChange(ContainerChange& change)
{
    auto* root = dynamic_cast<ZDatabase::DBObjectsContainer*>(rootContainer());
    std::optional<std::unordered_set<const ZFoundation::Object*>> changed;
    // Any post while a commit is delivered, whichever container of the
    // stack it comes from, carries that commit's changes, and those of the
    // passes before it that a locked wrapper kept.
    if (root)
        changed = ShownTaskChanges::ofCommit(root->database());
    // There is a backlog to merge only while a database is followed. If that backlog was given up,
    // this commit's changes alone would be incomplete, so the result becomes unknown as well.
    if (changed && _followedDatabase) {
        if (_changedSincePost)
            changed->insert(_changedSincePost->begin(), _changedSincePost->end());
        else
            changed.reset();
    }
    if (!changed) {
        ContainerWrapper::updatedRowsOfDeliveredChange(change);
        // An update of every row covers all that was missed, so keeping can start afresh;
        // otherwise the set stays given up.
        if (change.everyRowUpdated)
            _changedSincePost.emplace();
        return;
    }
    _changedSincePost.emplace();
    ZFoundation::Container* c = container();
    // Inserted rows are not reported as updated too. The binary search needs change.inserted in
    // ascending order.
    auto isInserted = [&change](uint64_t row) {
        return std::binary_search(change.inserted.begin(), change.inserted.end(), row);
    };
    if (changed->empty())
        return;
    // A few tasks are looked up; more are met in one pass over the rows.
    // The rows are the root's row objects: a task object is never among
    // them, and a search for one would walk every row.
    std::vector<uint64_t>& rows = change.updated;
    // With 3 changed objects and 1000 rows this makes at most 3 searches; with 5 the loop below
    // makes one pass of 1000 set lookups.
    if (changed->size() <= 4) {
        for (const ZFoundation::Object* object : *changed) {
            if (!dynamic_cast<const ZDatabase::DBObject*>(object))
                continue;
            int64_t row = c->indexOfObject(const_cast<ZFoundation::Object*>(object));
            if (row >= 0 && !isInserted(uint64_t(row)))
                rows.push_back(uint64_t(row));
        }
        // The set yields its objects in no particular order, so the rows are sorted and made
        // unique here: 7, 2, 7 becomes 2, 7.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return;
    }
    for (uint64_t row = 0, n = c->count(); row < n; ++row)
        if (changed->count(c->objectAtIndex(row)) && !isInserted(row))
            rows.push_back(row);
}

void TasksContainerWrapper::lockUI()
{
    ContainerWrapper::lockUI();
    auto* root = dynamic_cast<ZDatabase::DBObjectsContainer*>(rootContainer());
    ZDatabase::Database* database = root ? root->database() : nullptr;
    // Locking again with the same database keeps the set gathered so far instead of emptying it.
    if (!database || database == _followedDatabase || !decoratorUI())
        return;
    stopFollowingCommits();
    _followedDatabase = database;
    _changedSincePost.emplace();
    database->didCommitNotification()->addObserver<&TasksContainerWrapper::databaseDidCommit>(this, this);
    database->closeNotification()->addObserver<&TasksContainerWrapper::databaseWillClose>(this, this);
}

void TasksContainerWrapper::unlockUI()
{
    // What was kept is not merged into posts after this, and a later lock starts with an empty
    // set.
    stopFollowingCommits();
    ContainerWrapper::unlockUI();
}

// The observers were registered with this wrapper's address, so they must go before it does.
TasksContainerWrapper::~TasksContainerWrapper() { stopFollowingCommits(); }

void TasksContainerWrapper::stopFollowingCommits()
{
    if (!_followedDatabase)
        return;
    _followedDatabase->didCommitNotification()->removeObserver(this);
    _followedDatabase->closeNotification()->removeObserver(this);
    _followedDatabase = nullptr;
}

// _followedDatabase does not own the database, so it is cleared when the close is announced.
void TasksContainerWrapper::databaseWillClose(ZFoundation::Notification*, void*) { stopFollowingCommits(); }

void TasksContainerWrapper::databaseDidCommit(ZFoundation::Notification*, void*)
{
    // Once given up, the set stays so until updatedRowsOfDeliveredChange() or a new lock starts
    // another.
    if (!_changedSincePost)
        return;
    std::optional<std::unordered_set<const ZFoundation::Object*>> pass = ShownTaskChanges::ofCommit(_followedDatabase);
    // The sizes are simply added, so an object in both sets counts twice: 8000 kept and 200 new
    // make 8200, which is over the limit even if they overlap.
    if (!pass || _changedSincePost->size() + pass->size() > kMostKeptChanges) {
        _changedSincePost.reset();
        return;
    }
    _changedSincePost->insert(pass->begin(), pass->end());
}
