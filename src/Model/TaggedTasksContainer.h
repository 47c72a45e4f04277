#pragma once
// The tasks that carry one tag, sectioned by list and ordered by the list's
// weight, orderIndex, creationDate and id. Reads its rows again when a link
// of its tag comes or goes, when one of its tasks changes list or layer, or
// when a list's weight changes; other changes of its tasks are content
// changes. Holds its tag.

#include "Model/TasksContainerSectionedByList.h"

class Tag;

class TaggedTasksContainer : public TasksContainerSectionedByList {
    ZF_CLASS(TaggedTasksContainer)
public:
    TaggedTasksContainer() = default;
    // Null for a tag that is not stored.
    TaggedTasksContainer* initWithTag(Tag* tag);
    Tag* tag() const { return _tag.get(); }

    // The list's weight, then "orderIndex", "creationDate", "id".
    ZFoundation::SortDescriptors sortDescriptors() override;
    ZFoundation::SortDescriptors queryOrder() override { return sortDescriptors(); }
    void reload() override;

protected:
    void free() override;

private:
    ZFoundation::ObjPtr<Tag> _tag;
    // The tag's row id when the container was made: a deleted tag reads 0,
    // and its deleted links still name this one.
    int64_t _tagRowid = 0;
};
