// The middle never gets a negative height in a short view.

#include "Components/Sidebar/SupplementaryViews/SidebarMaskView.h"

#include "Components/Sidebar/SidebarConstants.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QLinearGradient>
#include <QPainter>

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

void SidebarMaskView::drawContentMask(Kit::GraphicsContext& context) const
{
    QPainter& painter = context.painter();
    const QColor shown(0, 0, 0, 255), hidden(0, 0, 0, 0);
    auto fill = [&](const Kit::Rect& r) { painter.fillRect(QRectF(r.minX(), r.minY(), r.width(), r.height()), shown); };
    // y grows upwards here: each gradient runs from its start line to its end
    // line and keeps the end colours beyond them.
    auto fade = [&](const Kit::Rect& r, double from, const QColor& fromColor, double to, const QColor& toColor) {
        QLinearGradient gradient(0, r.minY() + from * r.height(), 0, r.minY() + to * r.height());
        gradient.setColorAt(0, fromColor);
        gradient.setColorAt(1, toColor);
        painter.fillRect(QRectF(r.minX(), r.minY(), r.width(), r.height()), gradient);
    };
    // Opaque through the lowest quarter's start, gone by its end.
    fade(_topBand, 0, shown, 0.25, hidden);
    if (_showBottomGradient)
        fade(_bottomBand, 0.55, hidden, 1, shown);
    fill(_middle);
    fill(rightStripFrame());
}
