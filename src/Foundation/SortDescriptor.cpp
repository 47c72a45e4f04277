/*
 * Orders two objects by trying the descriptors in turn until one tells them apart.
 */
#include "Foundation/SortDescriptor.h"

namespace ZFoundation {

namespace {
int compareValues(Object* a, Object* b)
{
    auto* comparable = dynamic_cast<const IComparable*>(a);
    return comparable ? comparable->compare(b) : 0;
}
} // namespace

int SortDescriptor::compareObjects(Object* a, Object* b, const SortDescriptors& descriptors)
{
    size_t n = descriptors.count();
    for (size_t i = 0; i < n; ++i) {
        const SortDescriptor* d = descriptors[i];
        Object* va = d->valueForObject(a);
        Object* vb = d->valueForObject(b);
        bool descending = d->isDescending();
        if (va && vb) {
            // Swapping the operands reverses the order without negating the result, which would
            // overflow for INT_MIN.
            int result = descending ? compareValues(vb, va) : compareValues(va, vb);
            if (result != 0)
                return result;
        } else if (va || vb) {
            // With va null and vb set this is -1: a sorts first ascending, last descending. Two
            // nulls tie and go on to the next descriptor.
            int nullFirst = va ? 1 : -1;
            return descending ? -nullFirst : nullFirst;
        }
    }
    return 0;
}

} // namespace ZFoundation
