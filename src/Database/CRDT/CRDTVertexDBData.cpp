/*
 * Names CRDTObject as the parent class of both graph row types.
 */
#include "Database/CRDT/CRDTVertexDBData.h"

namespace ZCRDT {

ZF_DEFINE_CLASS(CRDTVertexDBData, CRDTObject)
ZF_DEFINE_CLASS(CRDTEdgeDBData, CRDTObject)

} // namespace ZCRDT
