// The middle never gets a negative height in a short view.

#include "Components/Sidebar/SupplementaryViews/SidebarMaskView.h"

#include "Components/Sidebar/SidebarConstants.h"

#include <algorithm>

ZF_DEFINE_CLASS(SidebarMaskView, Kit::View)

void SidebarMaskView::awakeFromNib()
{
    _hasLayers = true;
    layoutGradientLayers();
}

void SidebarMaskView::layoutGradientLayers()
{
    if (!_hasLayers)
        return;
    Kit::Rect b = bounds();
    double top = SidebarConstants::topFadeHeight + _topInsetShift;
    _topBand = Kit::Rect(b.minX(), b.height() - top, b.width(), top);
    _bottomBand = Kit::Rect(b.minX(), 0, b.width(), SidebarConstants::bottomFadeHeight);
    double bottom = _showBottomGradient ? SidebarConstants::bottomFadeHeight : 0;
    _middle = Kit::Rect(b.minX(), bottom, b.width(), std::max(0.0, b.height() - top - bottom));
}

Kit::Rect SidebarMaskView::rightStripFrame() const
{
    Kit::Rect b = bounds();
    double width = SidebarConstants::rightInset;
    return Kit::Rect(b.width() - width, 0, width, b.height());
}
