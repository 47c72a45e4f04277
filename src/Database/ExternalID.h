#pragma once
// The identity of a link table: the relationships whose foreign keys name a
// row, in place of an `id` column.

#include "Database/Relationship.h"
#include "Foundation/Vector.h"

namespace ZDatabase {

class ExternalID : public ZFoundation::Object {
    ZF_CLASS(ExternalID)
public:
    using Components = ZFoundation::VectorTObject<Relationship>;

    ExternalID() { _components.reserve(2); }
    // The relationships in order, the list ended by null.
    ExternalID* init(Relationship* first, ...);
    void appendComponent(Relationship* relationship) { _components.append(relationship); }

    const Components& components() const { return _components; }
    size_t count() const { return _components.count(); }

private:
    Components _components;
};

} // namespace ZDatabase
