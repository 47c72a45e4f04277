#pragma once
// The scroll view around the task table: assistive technology sees the
// strip of link lanes, which lives inside the table, beside the table and
// the vertical scroller.

#include "Platform/Kit/ScrollView.h"

#include <vector>

class MagicScrollView : public Kit::ScrollView {
    ZF_CLASS(MagicScrollView)
public:
    explicit MagicScrollView(const Kit::Rect& frame = {});

    // The table, the strip and the vertical scroller, each when present.
    std::vector<Kit::View*> accessibilityChildViews() const;
    // The strip when the point (in the scroll view's coordinates) lies on
    // it, else the deepest view there.
    Kit::View* accessibilityHitTest(Kit::Point point) const;
};
