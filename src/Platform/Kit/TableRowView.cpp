/*
 * Keeps the visible state of one table row and paints it. A setter stores its value and asks for a
 * redraw only where the picture can change; drawRect then paints the background and, over it, the
 * selection. Both steps are virtual hooks, so a subclass can replace one and keep the other.
 */
#include "Platform/Kit/TableRowView.h"

#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

namespace Kit {

ZF_DEFINE_CLASS(TableRowView, View)

void TableRowView::setSelected(bool selected)
{
    if (selected == _selected)
        return;
    _selected = selected;
    setNeedsDisplay();
}

void TableRowView::setEmphasized(bool emphasized)
{
    if (emphasized == _emphasized)
        return;
    _emphasized = emphasized;
    // Emphasis only picks the selection's colour, so an unselected row looks the same either way.
    if (_selected)
        setNeedsDisplay();
}

void TableRowView::setGroupRowStyle(bool groupRowStyle)
{
    if (groupRowStyle == _groupRowStyle)
        return;
    _groupRowStyle = groupRowStyle;
    setNeedsDisplay();
}

void TableRowView::setBackgroundColor(std::optional<Color> color)
{
    _background = color;
    setNeedsDisplay();
}

bool TableRowView::isOpaque() const
{
    // With no background, or one of alpha 0.5, whatever lies behind shows through.
    // TableView::drawRect leaves its own background out under rows that answer true.
    return _background && _background->rgba().alpha >= 1;
}

void TableRowView::drawBackgroundInRect(GraphicsContext& context, const Rect& dirtyRect)
{
    if (!_background)
        return;
    context.setFillColor(*_background);
    context.fillRect(dirtyRect);
}

void TableRowView::drawSelectionInRect(GraphicsContext& context, const Rect& dirtyRect)
{
    context.setFillColor(_emphasized ? SystemColor::selectedContentBackground()
                                     : SystemColor::unemphasizedSelectedContentBackground());
    context.fillRect(bounds().intersection(dirtyRect));
}

void TableRowView::drawRect(GraphicsContext& context, const Rect& dirtyRect)
{
    drawBackgroundInRect(context, dirtyRect);
    if (_selected && !_groupRowStyle)
        drawSelectionInRect(context, dirtyRect);
}

std::optional<AnimatableProperty> TableRowView::animatablePropertyForKey(std::string_view key)
{
    if (key == "alphaValue")
        return AnimatableProperty::number([this] { return alphaValue(); }, [this](double a) { setAlphaValue(a); });
    return View::animatablePropertyForKey(key);
}

} // namespace Kit
