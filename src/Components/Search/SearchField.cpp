// The text lives in an SFView; this view draws the box, the ring, the
// magnifier and the placeholder behind it and places the clear button at
// its right end. Every change of the text restarts one run-loop timer, so
// a burst of typing delivers once, half a second after the last key.

#include "Components/Search/SearchField.h"

#include "Actions/ActionSupport.h"
#include "Components/Search/SFView.h"
#include "Components/Search/SearchClearButton.h"
#include "Components/Sidebar/SearchFieldConstants.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Window.h"

#include <QPainter>
#include <QPainterPath>

using C = SearchFieldConstants;
using ZFoundation::adopt;

ZF_DEFINE_CLASS(SearchField, Kit::View)

namespace {
constexpr double kClearButtonSide = 16;
constexpr double kClearButtonCentreFromTrailing = 13;
constexpr double kTextTrailingInset = 21;
constexpr double kPlaceholderSpacing = 2;

const Kit::Color& mutedColor()
{
    static const Kit::Color color(1, 1, 1, 0.5);
    return color;
}

const Kit::Font& fieldFont()
{
    static const Kit::Font font = Kit::Font::systemFont(13);
    return font;
}

const std::u16string& placeholderText()
{
    static const std::u16string text = ActionSupport::localized("PlaceholderSearchField");
    return text;
}

double placeholderWidth()
{
    // Measured once and kept, because the text and the font it depends on are themselves fixed
    // after first use; iconFrame() needs it at every drawing.
    static const double width = zx_size(Kit::AttributedString(placeholderText(), fieldFont())).width;
    return width;
}
} // namespace

SearchField::SearchField(const Kit::Rect& frame) : Kit::View(frame), _fillColor(C::fillColorIdle())
{
    _field = adopt(new SFView(this));
    _field->setFont(fieldFont());
    addSubview(_field.get());
    // Return: the line editor has selected the text; search at once.
    setActionHandler(Kit::Selector("searchFieldDidReturn:"), [this](ZFoundation::Object*) { deliver(); });
    // The text view's target is this field, while _target and _action name the receiver outside.
    // Return therefore arrives here first, and deliver() sends it on after dropping a pending
    // timer.
    _field->setTarget(this);
    _field->setAction(Kit::Selector("searchFieldDidReturn:"));
    _buttonClear = adopt(new SearchClearButton());
    _buttonClear->setAccessibilityIdentifier(u"ButtonClearQuery");
    Kit::WeakRef<SearchField> self(this);
    _buttonClear->pressHandler = [self] {
        if (SearchField* s = self.get())
            s->clearContents();
    };
    addSubview(_buttonClear.get());
    updateDecorations();
}

SearchField::~SearchField()
{
    if (_delayTimer)
        Platform::RunLoop::main()->removeTimer(_delayTimer);
    // Should something else still hold the text view, its handlers find a null owner and skip the
    // calls into this destroyed field.
    _field->_owner = nullptr;
}

std::u16string SearchField::stringValue() const { return _field->stringValue(); }

void SearchField::setStringValue(const std::u16string& text)
{
    _field->setStringValue(text);
    // The clear button, the icon's place and the placeholder depend on whether the text is empty,
    // so each change of the text is followed by this call.
    updateDecorations();
}

bool SearchField::isEditing() const
{
    // Asks the window itself, whereas _editing follows the text view's callbacks. A field outside
    // a window is not being edited.
    Kit::Window* w = window();
    return w && w->firstResponder() == _field.get();
}

void SearchField::focus()
{
    if (Kit::Window* w = window())
        w->makeFirstResponder(_field.get());
}

bool SearchField::isClearButtonShown() const { return !stringValue().empty(); }

bool SearchField::hasPendingDelivery() const
{
    return _delayTimer && Platform::RunLoop::main()->hasTimer(_delayTimer);
}

// Presses that land on the box and not on the text view, such as on the magnifier, still start
// editing; this view itself refuses to be first responder.
void SearchField::mouseDown(const Kit::Event&) { focus(); }

Kit::Size SearchField::intrinsicContentSize() const { return {-1, C::height}; }

// Leaving an empty field centres the icon again; leaving one that holds text keeps it at the left.
bool SearchField::iconAtLeft() const { return _editing || !stringValue().empty(); }

// Idle and empty, icon and placeholder are centred together; otherwise
// the icon sits 10 from the leading edge and the placeholder follows it.
Kit::Rect SearchField::iconFrame() const
{
    const Kit::Rect b = bounds();
    // Example: in a field 200 wide with a placeholder of 60, the group takes 12 + 2 + 60 = 74, so
    // centred is 100 - 37 = 63. _iconPosition blends from there to the inset of 10: at 0.5 the
    // icon stands at 36.5.
    const double centred = b.midX() - (iconSide + kPlaceholderSpacing + placeholderWidth()) / 2;
    const double x = centred + (iconLeadingInset - centred) * _iconPosition;
    return {x, b.midY() - iconSide / 2, iconSide, iconSide};
}

// Each property pairs a getter with a setter that stores the step and asks for a redraw, since
// drawRect() reads these fields directly. The names must match those in animateFocus(); other keys
// go to the base class.
std::optional<Kit::AnimatableProperty> SearchField::animatablePropertyForKey(std::string_view key)
{
    if (key == "strokeWidth")
        return Kit::AnimatableProperty::number([this] { return _strokeWidth; },
                                               [this](double width) {
                                                   _strokeWidth = width;
                                                   setNeedsDisplay();
                                               });
    if (key == "fillColor")
        return Kit::AnimatableProperty::color([this] { return _fillColor; },
                                              [this](const Kit::Color& color) {
                                                  _fillColor = color;
                                                  setNeedsDisplay();
                                              });
    if (key == "iconPosition")
        return Kit::AnimatableProperty::number([this] { return _iconPosition; },
                                               [this](double position) {
                                                   _iconPosition = position;
                                                   setNeedsDisplay();
                                               });
    return Kit::View::animatablePropertyForKey(key);
}

void SearchField::animateFocus(bool editing)
{
    // Reads _editing, so callers must set that flag first. The target can differ from the ring's:
    // when editing ends with text in the field, ring and fill go idle but the icon stays at 1.
    const double iconTarget = iconAtLeft() ? 1 : 0;
    Kit::AnimationContext::runAnimationGroup([&](Kit::AnimationContext& context) {
        context.setDuration(animationDuration);
        context.setTimingFunction(C::animationTimingFunction());
        Kit::animator(this).setValue("strokeWidth", editing ? C::strokeWidthActive : C::strokeWidthIdle);
        Kit::animator(this).setValue("fillColor", Kit::animatableValue(editing ? C::fillColorActive() : C::fillColorIdle()));
        Kit::animator(this).setValue("iconPosition", iconTarget);
    });
}

void SearchField::layout()
{
    const Kit::Rect b = bounds();
    // The text starts at 10 + 12 + 2 = 24, right of the icon's left position. With 21 kept free at
    // the end, a field 200 wide leaves 155; under 45 the width is held at zero.
    const double textX = iconLeadingInset + iconSide + kPlaceholderSpacing;
    double textHeight = _field->intrinsicContentSize().height;
    _field->setFrame({textX, b.midY() - textHeight / 2, std::max(0.0, b.width() - textX - kTextTrailingInset), textHeight});
    // A shown button reaches from 21 to 5 before the right edge and so just meets the text.
    // Hidden, it shrinks to 2 around the same centre, too small for its drawRect() to paint.
    const double side = isClearButtonShown() ? kClearButtonSide : 2;
    _buttonClear->setFrame({b.maxX() - kClearButtonCentreFromTrailing - side / 2, b.midY() - side / 2, side, side});
}

void SearchField::textDidBeginEditing()
{
    _editing = true;
    animateFocus(true);
}

void SearchField::textDidEndEditing()
{
    _editing = false;
    animateFocus(false);
    // Comes last, so that the receiver finds the field already out of its editing state.
    deliver();
}

void SearchField::textDidChange()
{
    Platform::RunLoop* loop = Platform::RunLoop::main();
    if (_delayTimer)
        loop->removeTimer(_delayTimer);
    Kit::WeakRef<SearchField> self(this);
    _delayTimer = loop->addTimer(typingDelay, 0, [self] {
        if (SearchField* s = self.get()) {
            // Cleared before deliver(), which would otherwise try to remove the timer that is just
            // firing.
            s->_delayTimer = 0;
            s->deliver();
        }
    });
    updateDecorations();
}

void SearchField::cancelOperation()
{
    _field->setStringValue(u"");
    updateDecorations();
}

void SearchField::clearContents()
{
    // The text must be empty before the focus is given up: that runs textDidEndEditing(), which
    // delivers and would send the old query.
    _field->setStringValue(u"");
    updateDecorations();
    if (Kit::Window* w = window())
        if (w->firstResponder() == _field.get())
            w->makeFirstResponder(nullptr);
    // Covers a press while the text has no focus, when no end of editing delivers.
    deliver();
}

void SearchField::updateDecorations()
{
    // Text typed or set while idle moves the icon to the left at once.
    if (!Kit::Animator::isAnimating(this, "iconPosition"))
        _iconPosition = iconAtLeft() ? 1 : 0;
    // Alpha also decides whether the button accepts a press, so a hidden one cannot clear
    // anything.
    _buttonClear->alpha = isClearButtonShown() ? 1 : 0;
    _buttonClear->setNeedsDisplay();
    setNeedsLayout(true);
    setNeedsDisplay();
}

void SearchField::deliver()
{
    // Dropping the timer first keeps one change from being sent twice, for example when Return
    // comes 0.2 s after the last key. This happens even when no action is set.
    if (_delayTimer) {
        Platform::RunLoop::main()->removeTimer(_delayTimer);
        _delayTimer = 0;
    }
    if (_action)
        Kit::Application::shared()->sendAction(_action, _target.get(), this);
}

// The background sits inside the widest ring, so that the ring never
// changes the field's footprint; the ring shows just outside the fill.
void SearchField::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    Kit::Rect box = bounds().insetBy(C::strokeWidthActive, C::strokeWidthActive);
    Kit::BezierPath path = Kit::BezierPath::roundedRect(box, C::cornerRadius, C::cornerRadius);
    context.setFillColor(_fillColor);
    path.fill(context);
    QPainter& painter = context.painter();
    if (_strokeWidth > 0) {
        // A stroke is centred on its path, so half of it falls inside the box. Doubling the width
        // and clipping the inside away leaves the wanted ring: 2 becomes 4, of which the outer 2
        // fill the inset.
        path.setLineWidth(_strokeWidth * 2);
        // The clip must end with the ring; the magnifier and the placeholder lie inside the box
        // and would be cut away.
        context.saveState();
        QPainterPath outside;
        const Kit::Rect b = bounds();
        outside.addRect(QRectF(b.minX(), b.minY(), b.width(), b.height()));
        outside = outside.subtracted(path.toQPainterPath());
        painter.setClipPath(outside, Qt::IntersectClip);
        context.setStrokeColor(C::strokeColor());
        path.stroke(context);
        context.restoreState();
    }

    // The magnifier: a ring and its handle.
    const Kit::Rect icon = iconFrame();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(mutedColor().qColor(), 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // For an icon of 12 the radius is 4.08. The handle starts 0.72 r along both axes, about 1.02 r
    // from the centre, so it begins at the ring's edge.
    const double r = icon.width() * 0.34;
    QPointF centre(icon.minX() + r + 1, icon.minY() + r + 1);
    painter.drawEllipse(centre, r, r);
    painter.drawLine(QPointF(centre.x() + r * 0.72, centre.y() + r * 0.72), QPointF(icon.maxX() - 1, icon.maxY() - 1));
    painter.restore();

    if (stringValue().empty()) {
        Kit::TextAttributes attributes;
        attributes.foreground = mutedColor();
        Kit::AttributedString text(placeholderText(), fieldFont(), attributes);
        Kit::Size size = zx_size(text);
        // Placed from the icon's frame, so the placeholder slides along with the magnifier during
        // the animation.
        Kit::Rect rect(icon.maxX() + kPlaceholderSpacing, bounds().midY() - size.height / 2, size.width + 1,
                       size.height);
        Kit::drawAttributedString(context, text, rect);
    }
}
