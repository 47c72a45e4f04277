#pragma once
// The rows behind the vertices and edges of a synced graph: synced objects
// that are also the graph's vertex and edge rows, sharing one row part.

#include "Database/CRDT/CRDTObject.h"
#include "Graph/EdgeDBData.h"
#include "Graph/VertexDBData.h"

namespace ZCRDT {

class CRDTVertexDBData : public CRDTObject, public ZDatabase::VertexDBData {
    ZF_CLASS(CRDTVertexDBData)
public:
    CRDTVertexDBData() = default;
};

class CRDTEdgeDBData : public CRDTObject, public ZDatabase::EdgeDBData {
    ZF_CLASS(CRDTEdgeDBData)
public:
    CRDTEdgeDBData() = default;
};

} // namespace ZCRDT
