#pragma once
// Lays out a task's tags as dots, then (to their left) its delegate and
// location icons, right-aligned in `bounds` (y up); answers hit tests and
// draws. It owns no view: the tags indicator and its hover overlay share
// one renderer. Setting `trim`, `gap` or `bounds` lays it out again; after
// changing the tags, delegate or location the owner calls layout().
// An object index is a position in orderedObjects(). Main thread only.

#include "Foundation/Object.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Platform/Kit/Geometry.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Kit {
class GraphicsContext;
class Image;
} // namespace Kit

class TagsIndicatorRenderer : public ZFoundation::Object {
    ZF_CLASS(TagsIndicatorRenderer)
public:
    TagsIndicatorRenderer() = default;

protected:
    ~TagsIndicatorRenderer() override = default;

public:

    ContainerWrapper* container() const { return _container.get(); }
    void setContainer(ContainerWrapper* container) { _container = container; }
    DelegateWrapper* delegate() const { return _delegate.get(); }
    void setDelegate(DelegateWrapper* delegate) { _delegate = delegate; }
    LocationWrapper* location() const { return _location.get(); }
    void setLocation(LocationWrapper* location) { _location = location; }

    // At most three tags are laid out while on.
    bool trim() const { return _trim; }
    void setTrim(bool trim);
    // Between neighbouring dots; negative values overlap them.
    double gap() const { return _gap; }
    void setGap(double gap);
    const Kit::Rect& bounds() const { return _bounds; }
    void setBounds(const Kit::Rect& bounds);

    void layout();
    // The width with every tag spread at the expanded gap, whatever the gap now.
    double expandedWidth() const;
    const std::vector<ZFoundation::ObjPtr<ObjectWrapper>>& orderedObjects() const { return _orderedObjects; }
    // The laid-out rectangle; zero for an index or object not laid out.
    Kit::Rect rectAt(size_t index) const;
    Kit::Rect delegateRect() const;
    Kit::Rect locationRect() const;
    // The first object whose rectangle, grown by a point, holds the point.
    std::optional<size_t> indexOfObjectAt(Kit::Point point) const;
    // Where a hovered item is drawn: moved up a point in the "jump" mode,
    // grown by the highlight growth otherwise.
    Kit::Rect highlightedRect(const Kit::Rect& rect) const;
    // Nothing without a tags container.
    void draw(std::optional<size_t> highlightedIndex, Kit::GraphicsContext& context) const;

    // The opacity of dots beyond the third at a gap: none collapsed, full spread.
    static double extraDotAlpha(double gap);
    static Kit::Image* delegateImage();
    // "indicator-location" while the position may be followed always, else the inactive one.
    static Kit::Image* locationImage();
    // Asked afresh at every layout, measurement and drawing; none: not authorised.
    static void setLocationAuthorizedAlways(std::function<bool()> provider);
    static bool locationAuthorizedAlways();

private:
    Kit::Rect rectFor(const ObjectWrapper* object) const;
    std::optional<size_t> indexOf(const ObjectWrapper* object) const;
    size_t shownTagCount() const;
    void drawIcon(Kit::Image* image, const ObjectWrapper* object, std::optional<size_t> highlightedIndex,
                  Kit::GraphicsContext& context) const;

    ZFoundation::ObjPtr<ContainerWrapper> _container;
    ZFoundation::ObjPtr<DelegateWrapper> _delegate;
    ZFoundation::ObjPtr<LocationWrapper> _location;
    // Each laid-out object with its rectangle, looked up by the wrapper's equality.
    std::vector<std::pair<ZFoundation::ObjPtr<ObjectWrapper>, Kit::Rect>> _layout;
    std::vector<ZFoundation::ObjPtr<ObjectWrapper>> _orderedObjects;
    bool _trim = true;
    double _gap = 0;
    Kit::Rect _bounds;
};
