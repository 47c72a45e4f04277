#pragma once
// A list of tasks (entity "list"): its title and order weight, its
// neighbours in the sidebar's order, and the move of tasks into it, which
// cuts the links between moved tasks and tasks left behind.

#include "Database/CRDT/CRDTObject.h"

#include <initializer_list>

namespace ZFoundation {
class Set;
}

class ListContentsContainer;
class Task;

class TaskList : public ZCRDT::CRDTObject {
    ZF_CLASS(TaskList)
public:
    TaskList() = default;

    // Null when absent.
    ZFoundation::String* title() const;
    void setTitle(ZFoundation::String* title);
    // The title, or the localized "UntitledTaskList" when it is absent or
    // empty. New String.
    ZFoundation::String* displayTitle() const;
    double orderWeight() const;
    void setOrderWeight(double weight);

    // The list's tasks, made on first request; defined with the task
    // container classes.
    ListContentsContainer* contentsContainer();
    // No task belongs to the list.
    bool isEmpty() const;

    // The stored list with the next larger (smaller) weight; null at either
    // end and for a list outside any database.
    TaskList* nextList() const;
    TaskList* previousList() const;

    // Puts every task of the set into this list and marks for deletion each
    // link that joins a moved task to a task outside the set. Links between
    // moved tasks stay. Nothing is committed.
    void moveTasks(const ZFoundation::Set* tasks);
    void moveTasks(std::initializer_list<Task*> tasks);

protected:
    void free() override;

private:
    TaskList* neighbour(bool next) const;

    ZFoundation::ObjPtr<ZFoundation::Object> _contents;
};
