/*
 * Holds the scroll position as its bounds origin and keeps it inside the document view's frame.
 * Scrolling, animation, a new document and layout all lead to scrollToPoint, which clamps the
 * origin, marks the document for layout if it moved and notifies the scroll view. Code that
 * resizes the document must call documentFrameDidChange, since the frame is read only at such
 * calls.
 */
#include "Platform/Kit/ClipView.h"

#include "Platform/Kit/ScrollView.h"

#include <algorithm>

namespace Kit {

ZF_DEFINE_CLASS(ClipView, View)

void ClipView::setDocumentView(View* view)
{
    if (view == _documentView.get())
        return;
    if (_documentView)
        _documentView->removeFromSuperview();
    _documentView = view;
    if (view) {
        addSubview(view);
        view->setNeedsLayout(true);
    }
    documentFrameDidChange();
}

void ClipView::layout()
{
    if (_documentView)
        _documentView->setNeedsLayout(true);
    documentFrameDidChange();
}

Rect ClipView::documentRect() const
{
    if (!_documentView)
        return bounds();
    Rect doc = _documentView->frame();
    Size size = bounds().size;
    return {doc.minX(), doc.minY(), std::max(doc.width(), size.width), std::max(doc.height(), size.height)};
}

Rect ClipView::documentVisibleRect() const
{
    if (!_documentView)
        return {};
    // The clip can be larger than the document, so the converted bounds are cut to the document's
    // own.
    return _documentView->convertRectFromView(bounds(), this).intersection(_documentView->bounds());
}

Rect ClipView::constrainBoundsRect(const Rect& proposed) const
{
    if (!_documentView)
        return {{0, 0}, proposed.size};
    Rect doc = _documentView->frame();
    auto clampAxis = [](double origin, double length, double docMin, double docLength, bool keepMax) {
        // For an unflipped document 60 high in a clip 100 high this gives 0 + 60 - 100 = -40,
        // which puts both tops at the same height. Returning early also keeps the upper limit of
        // the clamp below from falling under the lower one.
        if (docLength <= length)
            return keepMax ? docMin + docLength - length : docMin;
        return std::clamp(origin, docMin, docMin + docLength - length);
    };
    // An unflipped document smaller than the clip keeps its top at the top.
    double x = clampAxis(proposed.minX(), proposed.width(), doc.minX(), doc.width(), false);
    double y = clampAxis(proposed.minY(), proposed.height(), doc.minY(), doc.height(), !isFlipped());
    return {{x, y}, proposed.size};
}

void ClipView::scrollToPoint(Point origin)
{
    Rect constrained = constrainBoundsRect({origin, bounds().size});
    if (constrained.origin != bounds().origin) {
        setBoundsOrigin(constrained.origin);
        if (_documentView)
            _documentView->setNeedsLayout(true);
    }
    // Runs even when the origin stayed, because a changed document size alone must still reach the
    // scrollers.
    reflect();
}

void ClipView::documentFrameDidChange()
{
    scrollToPoint(bounds().origin);
    if (auto* scrollView = dynamic_cast<ScrollView*>(superview()))
        scrollView->documentFrameDidChange();
}

std::optional<AnimatableProperty> ClipView::animatablePropertyForKey(std::string_view key)
{
    if (key == "boundsOrigin")
        return AnimatableProperty::rect([this] { return bounds(); },
                                        [this](const Rect& rect) { scrollToPoint(rect.origin); });
    return View::animatablePropertyForKey(key);
}

void ClipView::reflect()
{
    if (auto* scrollView = dynamic_cast<ScrollView*>(superview()))
        scrollView->reflectScrolledClipView(this);
}

} // namespace Kit
