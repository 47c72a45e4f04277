#pragma once
// The link that puts a tag on a task (entity "tag_link"), identified by the
// pair (tag, task); its order weight orders the task's tags. Made only by
// Task::addTag.

#include "Database/CRDT/CRDTObject.h"

class Tag;
class Task;

class TagLink : public ZCRDT::CRDTObject {
    ZF_CLASS(TagLink)
public:
    TagLink() = default;

    double orderWeight() const;
    void setOrderWeight(double weight);
    // The task vertex of the linked row (the one the task pool holds), or null.
    Task* task();
    Tag* tag();
};
