#pragma once
// The synced entity of a graph's edge rows: identified by its source and
// target relationships (in that order), both NOT NULL and cascading, with
// the vertex entities it starts and ends at.

#include "Database/CRDT/CRDT.h"

namespace ZCRDT {

class CRDTEdge : public CRDT {
    ZF_CLASS(CRDTEdge)
public:
    CRDTEdge() = default;

    CRDT* sourceEntity() const { return _sourceEntity.get(); }
    CRDT* targetEntity() const { return _targetEntity.get(); }
    void setEnds(CRDT* source, CRDT* target);

    // The names the end relationships and columns take: "source" and
    // "target" when both ends are one entity, else the two entity names.
    ZFoundation::String* sourceEndName() const;
    ZFoundation::String* targetEndName() const;

    // The two end names.
    std::vector<ZFoundation::String*> identityKeys() const override;

    // None while the edge has no column and only its two ends.
    ZFoundation::String* updateTimestampTriggerSQL() const override;
    // The columns, then the relationships beyond the two ends.
    ZFoundation::String* timestampTrackedColumns() const override;

private:
    ZFoundation::ObjPtr<CRDT> _sourceEntity;
    ZFoundation::ObjPtr<CRDT> _targetEntity;
};

} // namespace ZCRDT
