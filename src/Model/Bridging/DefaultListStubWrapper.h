#pragma once
// The default list shown while the user has no list: an unsaved list held
// in memory that becomes, once and for good, a stored list when a task is
// created in it, when it gets a title, or when asked to. From then on it
// and the factory's wrapper of that list compare equal.

#include "Model/Bridging/ListWrapper.h"

// Makes the stored list a stub turns into (the lists container).
class DefaultListStubWrapperDelegate {
public:
    virtual ~DefaultListStubWrapperDelegate() = default;
    // A new stored list row with order weight 1, its wrapper (borrowed);
    // the delegate forgets its stub.
    virtual ListWrapper* transformStubListIntoRealOne() = 0;
};

class DefaultListStubWrapper : public ListWrapper {
    ZF_CLASS(DefaultListStubWrapper)
public:
    DefaultListStubWrapper(DefaultListStubWrapperDelegate* delegate, DatabaseWrapper* database);

    bool isStub() const override;
    // "TaskListDefault" while a stub.
    std::u16string title() const override;
    // On a stub: becomes a stored list with this title.
    void setTitle(const std::u16string& title) override;
    bool isDeleted() const override;
    // Nothing once stored.
    void transformIntoRealOne();
    // While a stub: an empty task list that counts nothing and holds nothing.
    TasksContainerWrapper* container() override;
    TaskGraphContainerWrapper* graphContainer() override;
    std::u16string description() const override;

private:
    void becomeStoredList(const std::u16string& title);

    DefaultListStubWrapperDelegate* _delegate;
    ZFoundation::ObjPtr<TasksContainerWrapper> _stubContainer;
    ZFoundation::ObjPtr<TaskGraphContainerWrapper> _stubGraph;
};
