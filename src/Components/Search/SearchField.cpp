#include "Components/Search/SearchField.h"

#include "Components/Sidebar/SearchFieldConstants.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QPainter>

using C = SearchFieldConstants;

ZF_DEFINE_CLASS(SearchField, Kit::TextField)

namespace {
constexpr double kTextInset = 8;
} // namespace

SearchField::SearchField(const Kit::Rect& frame) : Kit::TextField(frame)
{
    setDrawsBackground(false);
    setTextInsets(kTextInset, 0);
    setTextColor(Kit::Color(1, 1, 1, 1));
}

SearchField::~SearchField() = default;

double SearchField::strokeWidth() const { return isBeingEdited() ? C::strokeWidthActive : C::strokeWidthIdle; }

const Kit::Color& SearchField::fillColor() const { return isBeingEdited() ? C::fillColorActive() : C::fillColorIdle(); }

Kit::Size SearchField::intrinsicContentSize() const { return {-1, C::height}; }

bool SearchField::becomeFirstResponder()
{
    bool became = Kit::TextField::becomeFirstResponder();
    setNeedsDisplay();
    return became;
}

bool SearchField::resignFirstResponder()
{
    bool resigned = Kit::TextField::resignFirstResponder();
    setNeedsDisplay();
    return resigned;
}

// The background sits inside the widest outline, so that the outline
// never changes the field's footprint.
void SearchField::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    Kit::Rect box = bounds().insetBy(C::strokeWidthActive, C::strokeWidthActive);
    Kit::BezierPath path = Kit::BezierPath::roundedRect(box, C::cornerRadius, C::cornerRadius);
    context.setFillColor(fillColor());
    path.fill(context);
    if (double width = strokeWidth(); width > 0) {
        path.setLineWidth(width * 2);
        context.saveState();
        context.painter().setClipPath(path.toQPainterPath(), Qt::IntersectClip);
        context.setStrokeColor(isBeingEdited() ? C::strokeColor() : C::strokeColorInactive());
        path.stroke(context);
        context.restoreState();
    }
}
