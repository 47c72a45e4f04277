#pragma once
// The tasks that carry one tag, and the links among them. Membership changes
// only through tag links (and deleted tasks), so an updated task never asks
// for a reload of its own.

#include "Model/TaskFilterGraphContainer.h"

class Tag;

class TaggedTasksGraphContainer : public TaskFilterGraphContainer {
    ZF_CLASS(TaggedTasksGraphContainer)
public:
    // Keeps the tag (retained), then views the pool's graph and loads.
    TaggedTasksGraphContainer* initWithTag(Tag* tag, TaskPool* pool);
    Tag* tag() const { return _tag.get(); }

    std::string condition() const override;
    bool passes(const Task* task) const override;

protected:
    unsigned reloadFlagsForCommit() override;
    // Membership follows the tag's links.
    bool appliesCommitsInPlace() const override { return false; }

private:
    ZFoundation::ObjPtr<Tag> _tag;
    // The tag's row id when the container was made: a deleted tag reads 0,
    // and its deleted links still name this one.
    int64_t _tagRowid = 0;
};
