// Layout runs from the right edge leftwards: the container's first tag is
// the rightmost dot, the delegate icon follows the dots by the expanded gap
// and the location icon follows the delegate icon. Dots sit the margin
// above the bottom edge; icons are centred vertically on whole points.

#include "Controls/TagsIndicator/TagsIndicatorRenderer.h"

#include "Components/MainWindow/UITweaks.h"
#include "Controls/TagsIndicator/TagsIndicatorConstants.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/ColorsManagerWrapper.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/SystemColor.h"

#include <cmath>

ZF_DEFINE_ROOT_CLASS(TagsIndicatorRenderer)

using C = TagsIndicatorConstants;
using ZFoundation::ObjPtr;

namespace {
// A trimmed layout stops after this many tags. draw() keeps these dots opaque and ties the alpha
// of later ones to the gap.
constexpr size_t kCompactTags = 3;

std::function<bool()>& authorizationProvider()
{
    static std::function<bool()> provider;
    return provider;
}

Kit::Size imageSize(Kit::Image* image)
{
    return image ? image->size() : Kit::Size{0, 0};
}
} // namespace

void TagsIndicatorRenderer::setLocationAuthorizedAlways(std::function<bool()> provider)
{
    authorizationProvider() = std::move(provider);
}

// Until a provider is set the function is empty, which counts as not authorized.
bool TagsIndicatorRenderer::locationAuthorizedAlways()
{
    const std::function<bool()>& provider = authorizationProvider();
    return provider && provider();
}

Kit::Image* TagsIndicatorRenderer::delegateImage()
{
    static ObjPtr<Kit::Image> image = Kit::Image::named("indicator-delegated");
    return image.get();
}

// The images are looked up once, but the authorization is asked on each call, so a change shows at
// the next draw.
Kit::Image* TagsIndicatorRenderer::locationImage()
{
    static ObjPtr<Kit::Image> active = Kit::Image::named("indicator-location");
    static ObjPtr<Kit::Image> inactive = Kit::Image::named("indicator-location-inactive");
    return locationAuthorizedAlways() ? active.get() : inactive.get();
}

// Maps the gap from -2 to 3 onto 0 to 1 and raises it to the sixth power, so extra dots stay
// nearly invisible until the spread is almost done: a gap of 0.5 gives t = 0.5 and an alpha of
// about 0.016.
double TagsIndicatorRenderer::extraDotAlpha(double gap)
{
    double t = (gap - C::collapsedGap) / (C::expandedGap - C::collapsedGap);
    return std::pow(t, 6);
}

void TagsIndicatorRenderer::setTrim(bool trim)
{
    _trim = trim;
    layout();
}

void TagsIndicatorRenderer::setGap(double gap)
{
    _gap = gap;
    layout();
}

void TagsIndicatorRenderer::setBounds(const Kit::Rect& bounds)
{
    // The origin is dropped, so all rects, and the points passed to indexOfObjectAt(), are
    // relative to the bounds' own corner.
    _bounds = {0, 0, bounds.width(), bounds.height()};
    layout();
}

size_t TagsIndicatorRenderer::shownTagCount() const
{
    if (!_container || _container->isEmpty())
        return 0;
    size_t n = size_t(_container->objectsCount());
    return _trim ? std::min(n, kCompactTags) : n;
}

// Rebuilds both lists in step: tags, then delegate, then location. This order defines the indexes
// used for hit testing, highlighting and the overlay's label. Each setter that changes an input
// here runs it again.
void TagsIndicatorRenderer::layout()
{
    _layout.clear();
    _orderedObjects.clear();
    auto place = [this](ObjPtr<ObjectWrapper> object, const Kit::Rect& rect) {
        _layout.emplace_back(object, rect);
        _orderedObjects.push_back(std::move(object));
    };
    double x = _bounds.maxX() - C::margin;
    // n is at least 1 inside the branch, so the unsigned n - 1 below cannot wrap.
    if (size_t n = shownTagCount()) {
        for (size_t i = 0; i < n; ++i) {
            ObjPtr<ObjectWrapper> tag = _container->objectAtIndex(i);
            if (!tag)
                continue;
            // With bounds 60 wide, x starts at 58. At a gap of -2 three dots get left edges 50, 44
            // and 38; x then becomes 58 - (24 - 4 + 3) = 35, the expanded gap left of the last
            // dot.
            place(tag, {x - double(i + 1) * C::tagDiameter - double(i) * _gap, C::margin, C::tagDiameter,
                        C::tagDiameter});
        }
        x -= double(n) * C::tagDiameter + double(n - 1) * _gap + C::expandedGap;
    }
    auto placeIcon = [&](ObjectWrapper* object, Kit::Image* image) {
        Kit::Size size = imageSize(image);
        // An icon 9 high in bounds 16 high would sit at 3.5 and is rounded to 4. A missing image
        // counts as 0 by 0, yet its object still takes its place in the order.
        double y = std::round((_bounds.height() - size.height) * 0.5);
        x -= size.width;
        place(ObjPtr<ObjectWrapper>(object), {x, y, size.width, size.height});
        x -= C::expandedGap;
    };
    if (_delegate)
        placeIcon(_delegate.get(), delegateImage());
    if (_location)
        placeIcon(_location.get(), locationImage());
}

// The width with all tags spread, whatever the present trim and gap. Three tags need 4 + 24 + 6 =
// 34 points, and a delegate icon 10 wide adds 13, making 47.
double TagsIndicatorRenderer::expandedWidth() const
{
    double width = 2 * C::margin;
    if (_container && !_container->isEmpty()) {
        double n = double(_container->objectsCount());
        width += n * C::tagDiameter + (n - 1) * C::expandedGap;
    }
    if (_delegate)
        width += imageSize(delegateImage()).width + C::expandedGap;
    if (_location)
        width += C::expandedGap + imageSize(locationImage()).width;
    return width;
}

Kit::Rect TagsIndicatorRenderer::rectFor(const ObjectWrapper* object) const
{
    if (!object)
        return {};
    // layout() places no null objects, so laid can be dereferenced. Equality counts as well as
    // identity, so another wrapper that compares equal finds the rect.
    for (const auto& [laid, rect] : _layout)
        if (laid.get() == object || laid->isEqual(object))
            return rect;
    return {};
}

std::optional<size_t> TagsIndicatorRenderer::indexOf(const ObjectWrapper* object) const
{
    for (size_t i = 0; object && i < _orderedObjects.size(); ++i)
        if (_orderedObjects[i].get() == object || _orderedObjects[i]->isEqual(object))
            return i;
    return std::nullopt;
}

// The overlay keeps its highlighted index while layouts change, so an index past the end gets an
// empty rect.
Kit::Rect TagsIndicatorRenderer::rectAt(size_t index) const
{
    return index < _orderedObjects.size() ? rectFor(_orderedObjects[index].get()) : Kit::Rect{};
}

Kit::Rect TagsIndicatorRenderer::delegateRect() const { return rectFor(_delegate.get()); }

Kit::Rect TagsIndicatorRenderer::locationRect() const { return rectFor(_location.get()); }

std::optional<size_t> TagsIndicatorRenderer::indexOfObjectAt(Kit::Point point) const
{
    // Each target is grown by a point to take in the ring. Compact dots at 50 to 58 and 44 to 52
    // thus both cover x = 51, and the lower index, the dot further right, wins.
    for (size_t i = 0; i < _orderedObjects.size(); ++i)
        if (Kit::pointInRect(point, rectAt(i).insetBy(-1, -1)))
            return i;
    return std::nullopt;
}

// In jump mode the item keeps its size and moves up a point; otherwise it grows by a point on each
// side, so a dot of 8 becomes 10.
Kit::Rect TagsIndicatorRenderer::highlightedRect(const Kit::Rect& rect) const
{
    std::optional<std::u16string> mode = UITweaks::textValue(C::highlightModeTweakKey);
    if (mode && *mode == u"jump")
        return rect.offsetBy(0, 1);
    return rect.insetBy(-C::highlightGrowth, -C::highlightGrowth);
}

// Paints from the rightmost dot leftwards, so each dot and its ring cover the edge of the one to
// its right and keep overlapping dots apart. Without a container the icons are not drawn either.
void TagsIndicatorRenderer::draw(std::optional<size_t> highlightedIndex, Kit::GraphicsContext& context) const
{
    if (!_container)
        return;
    size_t n = shownTagCount();
    Kit::Color ring = Kit::SystemColor::controlBackground();
    // layout() skips null tags, so the list may be shorter than n, or an icon's object may fall
    // within the first n; the cast below passes over objects that are not tags.
    for (size_t i = 0; i < n && i < _orderedObjects.size(); ++i) {
        auto* tag = dynamic_cast<TagWrapper*>(_orderedObjects[i].get());
        if (!tag)
            continue;
        Kit::Rect r = rectAt(i);
        if (highlightedIndex == i)
            r = highlightedRect(r);
        double alpha = i < kCompactTags ? 1.0 : extraDotAlpha(_gap);
        // The ring fades with its dot, so a hidden dot leaves no hole in what lies below.
        context.setFillColor(ring.withAlphaComponent(ring.rgba().alpha * alpha));
        Kit::BezierPath::oval(r.insetBy(-C::outlineWidth, -C::outlineWidth)).fill(context);
        // A tag whose colour index has no colour is drawn in mid grey.
        Kit::Color fill = Kit::ColorsManagerWrapper::colorForIndex(tag->color()).value_or(Kit::Color(0.5, 0.5, 0.5));
        context.setFillColor(fill.withAlphaComponent(fill.rgba().alpha * alpha));
        Kit::BezierPath::oval(r).fill(context);
    }
    if (_delegate)
        drawIcon(delegateImage(), _delegate.get(), highlightedIndex, context);
    if (_location)
        drawIcon(locationImage(), _location.get(), highlightedIndex, context);
}

void TagsIndicatorRenderer::drawIcon(Kit::Image* image, const ObjectWrapper* object,
                                     std::optional<size_t> highlightedIndex, Kit::GraphicsContext& context) const
{
    Kit::Rect r = rectFor(object);
    std::optional<size_t> index = indexOf(object);
    // Two empty optionals compare equal, so index is tested first; otherwise an object absent from
    // the layout would count as highlighted when nothing is.
    if (index && highlightedIndex == index)
        r = highlightedRect(r);
    if (image)
        image->drawInRect(context, r);
}
