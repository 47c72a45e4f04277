#pragma once
// The graph of one list: its tasks and the links whose two ends are both in
// it, not sectioned. After a commit it reads again only the table that the
// commit can change; a task that moved away counts as deleted here.

#include "Graph/BaseGraphContainer.h"

class TaskList;
class TaskPool;

class ListGraphContainer : public ZDatabase::BaseGraphContainer {
    ZF_CLASS(ListGraphContainer)
public:
    // Keeps the list (retained), then views the pool's graph and loads.
    ListGraphContainer* initWithList(TaskList* list, TaskPool* pool);
    TaskList* list() const { return _list.get(); }

    bool sectioningDidChange() const override { return false; }
    // A held task whose list is no longer this one answers 2.
    int concernsObject(ZFoundation::Object* object) override;
    bool isVertexDeleted(const ZDatabase::Vertex* vertex) const override;
    bool acceptsChangedColumns(const ZFoundation::Set* columns) override;
    // The did-commit handler.
    void postChangeNotification() override;

    void fillVertices(VertexMap& vertices) override;
    void fillEdges(EdgeMap& edges) override;

private:
    bool inThisList(const ZDatabase::Vertex* vertex) const;
    bool tasksChanged();
    bool linksChanged();
    // Notes content changes and arrivals or departures (flag ReloadVertices).
    void noteTaskChanges(bool& contentsChanged, unsigned& flags);

    ZFoundation::ObjPtr<TaskList> _list;
};
