/*
 * Fills the grid row by row from the children's recommended sizes and reports the extent reached
 * as the cluster's own size.
 */
#include "Layout/GraphLayoutClusterType0.h"

#include <algorithm>

void GraphLayoutClusterType0::performLayout()
{
    int column = 0;
    double rowTop = 0;
    double right = 0;
    double bottom = 0;
    for (const Ptr& child : orderedChildren()) {
        Kit::Size size = child->recommendedSize();
        // A column's x follows the width of the child placed in it.
        double x = column * (size.width + kGap);
        child->setOrigin({x, rowTop});
        right = std::max(right, x + size.width);
        bottom = std::max(bottom, rowTop + size.height);
        if (column == kColumns - 1) {
            // The tallest child so far sets the next row: heights 40, 60 and 50 give 60 + 85 =
            // 145.
            rowTop = bottom + kGap;
            column = 0;
        } else {
            ++column;
        }
    }
    setRecommendedSize({right, bottom});
}
