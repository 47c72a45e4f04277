#include "Controls/TextFields/ZXTextField.h"

#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

#include <QPainter>

using namespace Kit;

ZF_DEFINE_CLASS(ZXTextField, Kit::TextField)
ZF_DEFINE_CLASS(ZXSecureTextField, ZXTextField)

namespace {
constexpr double kTextInset = 6;
constexpr double kCornerRadius = 4;
} // namespace

ZXTextField::ZXTextField(const Rect& frame) : ZXTextField(frame, false) {}

ZXTextField::ZXTextField(const Rect& frame, bool secure) : TextField(frame, secure), _preset(ZXTextFieldPreset::normal())
{
    setDrawsBackground(false);
    setTextInsets(kTextInset, kTextInset);
    // The desktop's text colour, not black on a dark theme.
    setTextColor(SystemColor::controlText());
}

void ZXTextField::setPreset(ZXTextFieldPreset* preset)
{
    _preset = preset ? preset : ZXTextFieldPreset::normal();
    setNeedsDisplay();
}

Size ZXTextField::intrinsicContentSize() const
{
    Size size = TextField::intrinsicContentSize();
    return {size.width, size.height + 14};
}

bool ZXTextField::becomeFirstResponder()
{
    bool became = TextField::becomeFirstResponder();
    setNeedsDisplay();
    return became;
}

bool ZXTextField::resignFirstResponder()
{
    bool resigned = TextField::resignFirstResponder();
    setNeedsDisplay();
    return resigned;
}

// The box: filled, and stroked 2 points wide inside a clip to the rounded
// outline, so a 1-point border shows just inside it. The text is Qt's.
void ZXTextField::drawRect(GraphicsContext& context, const Rect&)
{
    Rect box = bounds();
    BezierPath path = BezierPath::roundedRect(box, kCornerRadius, kCornerRadius);
    context.saveState();
    context.painter().setClipPath(path.toQPainterPath(), Qt::IntersectClip);
    context.setFillColor(_preset->fill());
    context.fillRect(box);
    path.setLineWidth(2);
    context.setStrokeColor(isBeingEdited() ? _preset->strokeFocus() : _preset->strokeNormal());
    path.stroke(context);
    context.restoreState();
}
