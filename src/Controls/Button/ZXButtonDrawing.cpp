// Where the button puts its image and title, how big it wants to be, and how
// it draws itself in its current state. Frames are recomputed before every
// drawing; the intrinsic size reports the frames of the last layout.

#include "Controls/Button/ZXButton.h"

#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/Workspace.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>

#include <charconv>
#include <cmath>

using namespace Kit;

namespace {

constexpr double kSystemFontSize = 13;
// The contrast outline: opaque black while active, else this light grey.
const Color kContrastOutlineActive{0, 0, 0, 1};
const Color kContrastOutlineInactive{0.6744348, 0.6745530, 0.6744274, 1};

// Stands in when a title carries no font at its start, or when the normal state has no title font,
// so layout and baseline maths have metrics to work with.
Font systemFont()
{
    return Font::systemFont(kSystemFontSize);
}

double ascender(const Font& font)
{
    return QFontMetricsF(font.qFont()).ascent();
}

double capHeight(const Font& font)
{
    return QFontMetricsF(font.qFont()).capHeight();
}

// Shortest text that reads back as the same double, so 12.0 gives "12" and 12.5 gives "12.5". Such
// text needs at most 24 characters, so the 32-byte buffer cannot run out and the error code is not
// checked.
std::u16string shortestText(double value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::u16string(buffer, result.ptr);
}

// The shape of an image's opaque pixels scaled into the rectangle, for
// contexts that collect a mask as well as for painting ones.
void fillImageShape(GraphicsContext& context, const Image& image, const Rect& rect)
{
    // An image without bitmaps has no last element to take, and an empty rectangle has no area to
    // fill.
    if (image.bitmaps().empty() || rect.isEmpty())
        return;
    const QImage& bitmap = image.bitmaps().back();
    // The mask has one bit per pixel, so a half-transparent pixel is either wholly in the shape or
    // wholly out.
    QRegion region(QBitmap::fromImage(bitmap.createAlphaMask()));
    QPainterPath path;
    path.addRegion(region);
    // Qt applies the left factor first: scale, then move. A 32-pixel-wide bitmap drawn 16 wide at
    // x 10 puts its right edge at 32 * 0.5 + 10 = 26. Swapping the factors would scale the offset
    // too.
    QTransform toRect = QTransform::fromScale(rect.width() / bitmap.width(), rect.height() / bitmap.height()) *
                        QTransform::fromTranslate(rect.minX(), rect.minY());
    context.fillPath(toRect.map(path.simplified()));
}

// Clipped to the image's mask in the frame and filled with the colour; the image itself is not drawn.
void drawTinted(GraphicsContext& context, const Image& image, const Rect& frame, const Color& tint)
{
    std::vector<QImage> masks;
    // Every bitmap is tinted, so the new image offers the same choice of resolutions as the old
    // one at the same size.
    for (const QImage& bitmap : image.bitmaps()) {
        QImage mask = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&mask);
        // SourceIn keeps the alpha of the pixels already there and replaces their colour: an
        // opaque tint over a half-transparent pixel stays half transparent, so soft edges survive.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(mask.rect(), tint.qColor());
        masks.push_back(mask);
    }
    Image::withBitmaps(image.size(), std::move(masks))->drawInRect(context, frame);
}

} // namespace

// ---- layout

void ZXButton::layoutContent() const
{
    // Cleared first so that a missing image or title leaves an empty frame, which
    // intrinsicContentSize then counts as zero.
    _imageFrame = {};
    _textFrame = {};
    const double W = bounds().width(), H = bounds().height();
    // The normal state's image sets the frame whatever the current state, so the icon keeps its
    // place and size when the state changes.
    ImagePtr normalImage = image(ZXButtonState::normal);
    if (normalImage) {
        Size size = normalImage->size();
        _imageFrame = {std::round((W - size.width) * 0.5), std::round((H - size.height) * 0.5), size.width,
                       size.height};
    }
    // The same choice as in drawRect, so the frame is measured from the title that gets drawn.
    const std::optional<ZXButtonTitle>& title = _isHighlighted ? _alternateAttributedTitle : _attributedTitle;
    if (title) {
        Font font = title->fontAtStart().value_or(systemFont());
        Size size = title->size();
        double width = std::ceil(size.width), height = std::ceil(size.height);
        double cap = capHeight(font);
        // Centres the capitals, not the line box. With H 30, cap height 10 and ascent 13, y is 10
        // + 10 - 13 = 7, and an offset of -1 makes it 6. The offset is added after rounding, so a
        // fractional one is kept.
        _textFrame = {std::round((W - width) * 0.5), std::round((H - cap) * 0.5 + cap - ascender(font)) +
                                                         _titleVerticalOffset,
                      width, height};
    }
    // With only one of the two, its centred frame stands.
    if (!normalImage || !_attributedTitle)
        return;
    // Each case moves the frames along one axis only. For left with W 100, image 16, gap 5 and
    // text 40, the total is 61, the image starts at round(19.5) = 20 and the text at 41.
    switch (_imagePosition) {
    case ZXButtonImagePosition::left: {
        double total = _imageFrame.width() + _imageTextGap + _textFrame.width();
        _imageFrame.origin.x = std::round((W - total) * 0.5);
        _textFrame.origin.x = _imageFrame.maxX() + _imageTextGap;
        break;
    }
    case ZXButtonImagePosition::right: {
        double total = _imageFrame.width() + _imageTextGap + _textFrame.width();
        _textFrame.origin.x = std::round((W - total) * 0.5);
        _imageFrame.origin.x = _textFrame.maxX() + _imageTextGap;
        break;
    }
    case ZXButtonImagePosition::top: {
        double total = _imageFrame.height() + _imageTextGap + _textFrame.height();
        _imageFrame.origin.y = std::round((H - total) * 0.5);
        _textFrame.origin.y = _imageFrame.maxY() + _imageTextGap;
        break;
    }
    }
}

// Does not lay out by itself: before the first layout both frames are empty and add nothing to the
// insets and gap.
Size ZXButton::intrinsicContentSize() const
{
    const ZXButtonInsets& in = _contentInset;
    double iw = _imageFrame.width(), ih = _imageFrame.height();
    double tw = _textFrame.width(), th = _textFrame.height();
    bool hasImage = bool(image(ZXButtonState::normal));
    bool hasTitle = _title.has_value();
    if (hasImage && hasTitle) {
        if (_imagePosition == ZXButtonImagePosition::top)
            return {std::max(tw, iw) + in.left + in.right, ih + th + _imageTextGap + in.top + in.bottom};
        return {in.left + iw + _imageTextGap + tw + in.right, std::max(th, ih) + in.top + in.bottom};
    }
    if (hasImage)
        return {iw + in.left + in.right, ih + in.top + in.bottom};
    if (hasTitle)
        return {in.left + tw + in.right, th + in.top + in.bottom};
    return {in.left + in.right, in.top + in.bottom};
}

// Lays out first, then takes the vertical offset out again, so nudging the title does not shift
// the baseline reported for alignment.
double ZXButton::firstBaselineOffsetFromTop() const
{
    layoutContent();
    Font font = titleFont(ZXButtonState::normal).value_or(systemFont());
    return _textFrame.minY() + ascender(font) - _titleVerticalOffset;
}

// The same baseline measured from the bottom edge; the title counts as a single line.
double ZXButton::lastBaselineOffsetFromBottom() const
{
    return bounds().height() - firstBaselineOffsetFromTop();
}

BezierPath ZXButton::backgroundPath() const
{
    if (_isEllipse)
        return BezierPath::oval(bounds());
    if (_cornerRadius > 0)
        return BezierPath::roundedRect(bounds(), _cornerRadius, _cornerRadius);
    return BezierPath::rect(bounds());
}

// Asking for the baselines runs a layout, so even logging a button refreshes its frames.
std::u16string ZXButton::description() const
{
    return View::description() + u" title: '" + _title.value_or(std::u16string()) + u"' baseline-top: " +
           shortestText(firstBaselineOffsetFromTop()) + u", baseline-bottom: " +
           shortestText(lastBaselineOffsetFromBottom());
}

// ---- drawing

void ZXButton::drawRect(GraphicsContext& context, const Rect&)
{
    layoutContent();
    const Rect b = bounds();

    const ImagePtr* picture = _backgroundImages.isEmpty() ? nullptr : _backgroundImages.resolve(_state);
    if (picture) {
        // Pictures draw upright; a picture leaves out the shape and its outlines.
        (*picture)->drawInRect(context, b);
    } else if (const Color* fill = _backgroundFillColors.isEmpty() ? nullptr : _backgroundFillColors.resolve(_state)) {
        BezierPath path = backgroundPath();
        context.saveState();
        // Intersecting keeps any clip already set. The saved state is restored afterwards, or this
        // clip would also cut the title and image.
        context.painter().setClipPath(path.toQPainterPath(), Qt::IntersectClip);
        context.setFillColor(*fill);
        context.fillRect(b);
        // Half of a line lies outside the clip: the visible outline is strokeWidth wide.
        if (const Color* stroke = _backgroundStrokeColors.resolve(_state); stroke && _strokeWidth > 0) {
            path.setLineWidth(2 * _strokeWidth);
            context.setStrokeColor(*stroke);
            path.stroke(context);
        }
        // Drawn last, over the button's own stroke: a width of 2 leaves 1 visible, so a
        // strokeWidth of 3 still shows 2 inside it.
        if (Workspace::shared().accessibilityDisplayShouldIncreaseContrast()) {
            path.setLineWidth(2);
            context.setStrokeColor(isActive() ? kContrastOutlineActive : kContrastOutlineInactive);
            path.stroke(context);
        }
        context.restoreState();
    }

    if (const std::optional<ZXButtonTitle>& title = _isHighlighted ? _alternateAttributedTitle : _attributedTitle)
        title->drawInRect(context, _textFrame);

    if (const ImagePtr* icon = _images.resolve(_state)) {
        context.saveState();
        // A rotation that is not a finite number would leave nothing drawable.
        if (_iconRotationAngle != 0 && std::isfinite(_iconRotationAngle)) {
            QPainter& painter = context.painter();
            // Moves the origin to the image's centre, turns, and moves it back; without this the
            // image would swing about the view's corner.
            painter.translate(_imageFrame.midX(), _imageFrame.midY());
            painter.rotate(_iconRotationAngle);
            painter.translate(-_imageFrame.midX(), -_imageFrame.midY());
        }
        // Only template images take a tint; others keep their own colours even when a tint is set
        // for the state.
        const Color* tint = (*icon)->isTemplate() ? _tintColors.resolve(_state) : nullptr;
        if (tint)
            drawTinted(context, **icon, _imageFrame, *tint);
        else
            (*icon)->drawInRect(context, _imageFrame);
        context.restoreState();
    }

    // Set once the pressed look has been painted, and not cleared by later drawings in another
    // state.
    if (_isHighlighted && !_didDrawHighlighted)
        _didDrawHighlighted = true;
}

// ---- focus ring

void ZXButton::drawFocusRingMask(GraphicsContext& context)
{
    const Rect b = bounds();
    // The first source present decides the ring's shape. The lookups use the normal state, so the
    // ring does not change during a press.
    if (_focusRingMask) {
        fillImageShape(context, *_focusRingMask, b);
    } else if (ImagePtr picture = backgroundImage(ZXButtonState::normal)) {
        fillImageShape(context, *picture, b);
    } else if (backgroundFillColor(ZXButtonState::normal)) {
        backgroundPath().fill(context);
    } else if (ImagePtr icon = image(ZXButtonState::normal)) {
        // This frame comes from the last layout; while it is still empty, nothing is filled.
        fillImageShape(context, *icon, _imageFrame);
    } else {
        (_isEllipse ? BezierPath::oval(b) : BezierPath::roundedRect(b, _cornerRadius, _cornerRadius)).fill(context);
    }
}

void ZXButton::setFocusRingMask(ImagePtr mask)
{
    _focusRingMask = std::move(mask);
    noteFocusRingMaskChanged();
}

void ZXButton::noteFocusRingMaskChanged()
{
    // The ring lies outside the bounds, so the area is grown by 4 on each side: a 100 by 30 button
    // invalidates 108 by 38 in the window. Without a window there is nothing to redraw.
    if (Window* w = window())
        w->invalidateRect(convertRectToView(bounds(), nullptr).insetBy(-4, -4));
}
