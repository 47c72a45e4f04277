/*
 * Derives a moved item's new weight from the weights around its destination, so the other items
 * keep theirs.
 */
#include "Model/OrderWeights.h"

namespace OrderWeights {

bool weightForMove(const std::function<double(uint64_t index)>& weightAt, uint64_t count, uint64_t from,
                   uint64_t to, double& weight)
{
    if (from == to || from >= count || to >= count)
        return false;
    // With weights 1, 2, 3, moving index 0 to 1 gives (2 + 3) / 2 = 2.5; moving index 2 to 1 gives
    // (1 + 2) / 2 = 1.5.
    if (to == 0)
        weight = weightAt(0) / 2;
    else if (to == count - 1)
        weight = weightAt(to) + 1;
    else if (from < to)
        weight = (weightAt(to) + weightAt(to + 1)) / 2;
    else
        weight = (weightAt(to - 1) + weightAt(to)) / 2;
    return true;
}

} // namespace OrderWeights
