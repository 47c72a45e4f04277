#pragma once
// A sort key of a container: the value to sort an object by, and the
// direction. Descriptors are shared instances, not reference counted.

#include "Foundation/Object.h"
#include "Foundation/Vector.h"

namespace ZFoundation {

class SortDescriptor;
using SortDescriptors = Vector<PointerCallbacks<const SortDescriptor>>;

class SortDescriptor {
public:
    virtual ~SortDescriptor() = default;
    // Borrowed; may be null.
    virtual Object* valueForObject(Object* object) const = 0;
    virtual bool isDescending() const = 0;

    // Negative when a sorts first, positive when b does, 0 on a tie under
    // every descriptor. Ascending puts null values first, descending last.
    // Non-null values compare through IComparable.
    static int compareObjects(Object* a, Object* b, const SortDescriptors& descriptors);
};

} // namespace ZFoundation
