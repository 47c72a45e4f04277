#pragma once
// A container wrapper over a list of tasks. Adds the completion filter of
// a completion decorator in its stack and a flag the views read for the
// contents of one list.

#include "Model/Bridging/ContainerWrapper.h"

#include <optional>
#include <unordered_set>

class CompletionContainerDecorator;
namespace ZDatabase {
class Database;
}

class TasksContainerWrapper : public ContainerWrapper, public GraphContainerWrapperCompletion {
    ZF_CLASS(TasksContainerWrapper)
public:
    TasksContainerWrapper(ZFoundation::Container* container, WrapperFactory* factory);

    // The first completion decorator from the outside in, or null.
    CompletionContainerDecorator* completionDecorator() const;
    virtual GraphContainerWrapperCompletion* interfaceCompletion();

    // The decorator keeps 32 bits of the mode. Each needs the decorator.
    int64_t mode() const override;
    void setMode(int64_t mode) override;
    // Locked with a non-zero mode, rows do not move while the user works.
    virtual void lock();
    virtual void unlock();

    // Locked, the wrapper also keeps the tasks each commit pass changes until
    // its next post, as a post may come in a later pass than the change.
    void lockUI() override;
    void unlockUI() override;

    virtual bool isSingleSectioned() const { return _singleSectioned; }
    void setSingleSectioned(bool singleSectioned) { _singleSectioned = singleSectioned; }

protected:
    // While a commit is delivered the rows of the tasks it changed
    // (ShownTaskChanges); otherwise, or when those cannot be told, as the base.
    void updatedRowsOfDeliveredChange(ContainerChange& change) override;

    ~TasksContainerWrapper() override;

private:
    void databaseDidCommit(ZFoundation::Notification*, void*);
    void databaseWillClose(ZFoundation::Notification*, void*);
    void stopFollowingCommits();

    bool _singleSectioned = false;
    // The database whose passes are followed while locked, and what they
    // changed since the last post; nullopt once that cannot be told.
    ZDatabase::Database* _followedDatabase = nullptr;
    std::optional<std::unordered_set<const ZFoundation::Object*>> _changedSincePost{std::in_place};
};
