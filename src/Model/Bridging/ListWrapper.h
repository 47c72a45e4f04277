#pragma once
// The handle on one task list and its tasks.

#include "Model/Bridging/RowWrappers.h"
#include "Platform/Core/PasteboardItem.h"

#include <initializer_list>
#include <string>
#include <vector>

class TaskList;
class TaskGraphContainerWrapper;
class TasksContainerWrapper;
class TaskWrapper;

class ListWrapper : public ModelObjectWrapper, public Platform::PasteboardWriting {
    ZF_CLASS(ListWrapper)
public:
    ListWrapper(TaskList* list, DatabaseWrapper* database);

    TaskList* list() const;
    ZCRDT::CRDTObject* crdtObject() const override;
    virtual bool isStub() const { return false; }

    virtual std::u16string title() const;
    // The single-line title, or "UntitledTaskList" when the title is empty.
    std::u16string titleForUI() const;
    virtual void setTitle(const std::u16string& title);
    // The declared length of the title column; 0 before a database was opened.
    static int32_t maxLengthTitle();

    // Moves the tasks into this list; links between a moved task and one
    // that stays behind are deleted. Nothing is committed.
    void moveTasks(std::initializer_list<TaskWrapper*> tasks);
    // The same for tasks gathered at run time (a selection, a drop).
    void moveTasks(const std::vector<TaskWrapper*>& tasks);
    // The neighbouring stored list by order weight; null at either end.
    ListWrapper* nextList() const;
    ListWrapper* previousList() const;

    // The list's tasks, made on first request and kept: overdue tracking,
    // completion filter, steady rows, header rows and row moves. Marked
    // single-sectioned. Borrowed.
    virtual TasksContainerWrapper* container();
    // The list's task graph, made on first request and kept: overdue
    // tracking, completion filter, steady graph. Borrowed.
    virtual TaskGraphContainerWrapper* graphContainer();

    std::u16string description() const override;

    // The one private list type; the payload of the row whatever type is asked.
    std::vector<std::string> writableTypes() const override;
    std::optional<std::string> pasteboardPropertyListForType(std::string_view type) const override;

private:
    ZFoundation::ObjPtr<TasksContainerWrapper> _container;
    ZFoundation::ObjPtr<TaskGraphContainerWrapper> _graphContainer;
};
