#pragma once
// A tag (entity "tag"): a label with a colour index and an order weight
// that places it in the sidebar.

#include "Database/CRDT/CRDTObject.h"

class Tag : public ZCRDT::CRDTObject {
    ZF_CLASS(Tag)
public:
    Tag() = default;

    // Null when absent.
    ZFoundation::String* title() const;
    void setTitle(ZFoundation::String* title);
    // Index into the user interface's tag palette.
    int32_t color() const;
    void setColor(int32_t color);
    double orderWeight() const;
    void setOrderWeight(double weight);

    // The stored tag with the next larger (smaller) weight, or null.
    Tag* nextTag() const;
    Tag* previousTag() const;
};
