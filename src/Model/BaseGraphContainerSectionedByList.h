#pragma once
// The abstract task graph container sectioned by list: sections keyed by the
// list's row id (0 for tasks without a list) and ordered by the lists'
// weight. The database's did-commit lands in databaseDidCommit, where each
// subclass decides from the commit's change sets what to read again; a
// change that only renumbers "orderIndex" or "groupIndex" is never a
// content change.

#include "Graph/BaseGraphContainer.h"

class BaseGraphContainerSectionedByList : public ZDatabase::BaseGraphContainer {
    ZF_CLASS(BaseGraphContainerSectionedByList)
public:
    bool supportsSectioning() const override { return true; }
    // The list's display title; empty for tasks without a list.
    ZFoundation::String* titleForSectionKey(int64_t key) const override;
    int64_t sectionKeyForVertex(const ZDatabase::Vertex* vertex) const override;
    int compareSectionKeys(int64_t a, int64_t b) const override;
    // Set by the last commit's handling when a task changed list.
    bool sectioningDidChange() const override { return _sectioningChanged; }
    bool acceptsChangedColumns(const ZFoundation::Set* columns) override;

    // The did-commit handler.
    void postChangeNotification() override { databaseDidCommit(); }
    virtual void databaseDidCommit() = 0;
    // Clears the sectioning-changed flag; when the commit updated a task's
    // relationships marks the contents changed, and when one changed list
    // sets the flag and rebuilds the sections. Never clears `contentsChanged`.
    void checkTaskRelationshipChanges(bool& contentsChanged);

protected:
    BaseGraphContainerSectionedByList() = default;
    ZDatabase::Database* database() const;
    ZDatabase::Entity* entityNamed(const char* name) const;
    void setSectioningChanged(bool changed) { _sectioningChanged = changed; }

private:
    bool _sectioningChanged = false;
};
