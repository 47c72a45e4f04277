#pragma once
// An edge that is shown but never stored (it never has a row). It equals
// only another ImaginaryEdge with equal ends.

#include "Graph/Edge.h"

namespace ZDatabase {

class ImaginaryEdge : public Edge {
    ZF_CLASS(ImaginaryEdge)
public:
    bool isEqual(const ZFoundation::Object* other) const override;
};

} // namespace ZDatabase
