#pragma once
// The synced row behind every task vertex (entity "task"). A new row starts
// with its creation moment and a proposed due date a week ahead, at a whole
// minute, that is not in force (hasDueDate stays false).

#include "Database/CRDT/CRDTVertexDBData.h"

class TaskDBData : public ZCRDT::CRDTVertexDBData {
    ZF_CLASS(TaskDBData)
public:
    TaskDBData() = default;

    void didCreate() override;
};
