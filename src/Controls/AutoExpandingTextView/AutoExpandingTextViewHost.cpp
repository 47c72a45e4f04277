// The text is never cut: not when it is set, not while the user types and
// not when it is restyled. Its length is counted in UTF-16 code units, as
// the database counts its texts, by the overflow highlight and the height
// alike; what to store of an over-long text is the owner's decision.
#include "Controls/AutoExpandingTextView/AutoExpandingTextViewHost.h"

#include "Controls/BorderedField/OverflowColors.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/SystemColor.h"

#include <QFont>

#include <algorithm>

using namespace Kit;
using ZFoundation::adopt;

ZF_DEFINE_CLASS(AutoExpandingTextViewHost, BorderedField)

namespace {
Font semiboldSystemFont(double size)
{
    QFont font = Font::systemFont(size).qFont();
    font.setWeight(QFont::DemiBold);
    return Font::fromQFont(font);
}
} // namespace

AutoExpandingTextViewHost::AutoExpandingTextViewHost(const Rect& frame, std::optional<double> inset)
    : BorderedField(frame), _text(adopt(new TextFieldView())), _textFont(semiboldSystemFont(18)),
      _color(SystemColor::controlText()), _layoutInset(inset.value_or(_inset()))
{
    if (inset)
        set_inset(*inset);
    _text->setAllowsUndo(true);
    _text->setBackgroundColor(_fillColor());
    applyTextAttributes();
    _text->setDelegate(this);
    addSubview(_text.get());
    layOutTextView();
}

AutoExpandingTextViewHost::~AutoExpandingTextViewHost()
{
    // The text view is reference-counted and may outlive this field, so its pointer back is
    // cleared.
    _text->setDelegate(nullptr);
}

void AutoExpandingTextViewHost::layOutTextView()
{
    // The inset is taken from all four sides: a box of 200 by 40 with an inset of 5 leaves the
    // text view 190 by 30.
    _text->setFrame(bounds().insetBy(_layoutInset, _layoutInset));
}

void AutoExpandingTextViewHost::layout()
{
    BorderedField::layout();
    layOutTextView();
}

void AutoExpandingTextViewHost::updateTrackingAreas()
{
    BorderedField::updateTrackingAreas();
    layOutTextView();
}

void AutoExpandingTextViewHost::setTextFont(const Font& font)
{
    _textFont = font;
    // The placeholder has its own font, which applyTextAttributes() does not touch, and changing
    // it does not redraw by itself.
    _text->setPlaceholderFont(font);
    _text->setWidgetNeedsDisplay();
    applyTextAttributes();
}

void AutoExpandingTextViewHost::set_textColor(const Color& color)
{
    _color = color;
    applyTextAttributes();
}

void AutoExpandingTextViewHost::setPlaceholderTextColor(const Color& color)
{
    _text->setPlaceholderTextColor(color);
    _text->setWidgetNeedsDisplay();
}

void AutoExpandingTextViewHost::setHasFill(bool hasFill)
{
    BorderedField::setHasFill(hasFill);
    _text->setDrawsBackground(hasFill);
}

void AutoExpandingTextViewHost::setText(const std::u16string& text)
{
    _text->setString(text);
    // The recorded edits refer to the text just replaced, so undoing them would act on the wrong
    // content. The manager itself stays, and the current period of focus goes on with an empty
    // history.
    if (_undo)
        _undo->removeAllActions();
    highlightOverflow();
    invalidateIntrinsicContentSize();
}

void AutoExpandingTextViewHost::applyTextAttributes()
{
    // Typing goes on in the same font and colour: the whole text has one of each.
    _text->setFont(_textFont);
    _text->setTextColor(_color);
    highlightOverflow();
    invalidateIntrinsicContentSize();
}

// Runs after each change of text, font or colour. Assigning lengthLimit calls nothing, so a new
// limit shows only at the next such change or when this is called directly.
void AutoExpandingTextViewHost::highlightOverflow()
{
    if (!lengthLimit)
        return;
    size_t length = _text->length();
    // Compared as signed numbers, so a negative limit counts as exceeded instead of turning into a
    // huge unsigned value. A text exactly as long as the limit still fits.
    bool overflow = *lengthLimit < int64_t(length);
    std::vector<TextView::ColorRange> ranges;
    if (overflow) {
        // With a limit of 5 and a length of 8 the range starts at 5 and covers 3 units. A negative
        // limit is raised to 0, which marks the whole text.
        size_t from = size_t(std::max<int64_t>(0, *lengthLimit));
        ranges.push_back({{from, length - from}, overflowStrokeColor().withAlphaComponent(0.25)});
    }
    // Set even when the list is empty, which removes the marking once the text fits again.
    _text->setColorRanges(std::move(ranges));
    setIsSizeOverflow(overflow);
    setNeedsDisplay();
    _text->setBackgroundColor(overflow ? overflowFillColor() : SystemColor::controlBackground());
}

Size AutoExpandingTextViewHost::intrinsicContentSize() const
{
    if (!_lockWidth)
        return {-1, -1};
    // The text is measured at _lockWidth, not at the present width of the box. With an inset of 4
    // and a minimum height of 20, text 36 high gives 44, and text 15 high gives 28.
    double textHeight = geom_heightForWidth(_text->attributedString(), *_lockWidth);
    return {-1, 2 * _inset() + std::max(_minHeight(), textHeight)};
}

void AutoExpandingTextViewHost::textDidChange(TextView*)
{
    highlightOverflow();
    invalidateIntrinsicContentSize();
}

void AutoExpandingTextViewHost::textFieldViewDidBecomeFirstResponder(TextFieldView*)
{
    // Each gain of focus starts a new history, so undo cannot reach back into edits of an earlier
    // one. Outside focus there is no manager, hence the null check in setText().
    _undo = adopt(new UndoManager());
}

void AutoExpandingTextViewHost::textFieldViewDidResignFirstResponder(TextFieldView*)
{
    _undo.reset();
}
