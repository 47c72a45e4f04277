#pragma once
// A rectangle of a window that draws itself and handles events. Frames are in
// the superview's coordinates, bounds in the view's own; a view is unflipped
// (origin bottom left, y up) unless isFlipped answers true.

#include "Foundation/Object.h"
#include "Platform/Kit/Accessibility.h"
#include "Platform/Kit/AnimatableProperty.h"
#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/Responder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kit {

class GestureRecognizer;
class GraphicsContext;
class TrackingArea;
class ViewAccessible;
class Window;

// How a view maps its coordinates into its window's: x + tx, sy * y + ty.
struct ViewMapping {
    double tx = 0;
    double ty = 0;
    double sy = 1;
    Point apply(Point p) const { return {p.x + tx, sy * p.y + ty}; }
    Point invert(Point p) const { return {p.x - tx, (p.y - ty) / sy}; }
    // This mapping applied after `inner`.
    ViewMapping after(const ViewMapping& inner) const { return {inner.tx + tx, sy * inner.ty + ty, sy * inner.sy}; }
};

enum class FocusRingType { Default = 0, None = 1, Exterior = 2 };

class View : public Responder {
    ZF_CLASS(View)
public:
    explicit View(const Rect& frame = {});

    // Geometry
    const Rect& frame() const { return _frame; }
    void setFrame(const Rect& frame);
    void setFrameOrigin(Point origin) { setFrame({origin, _frame.size}); }
    void setFrameSize(Size size) { setFrame({_frame.origin, size}); }
    // The bounds' size always equals the frame's size.
    Rect bounds() const { return {_boundsOrigin, _frame.size}; }
    void setBoundsOrigin(Point origin);
    virtual bool isFlipped() const { return false; }
    // -1 for a dimension the view does not ask for.
    virtual Size intrinsicContentSize() const { return {-1, -1}; }
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;

    // Hierarchy: a superview keeps its subviews retained.
    View* superview() const { return _superview; }
    Window* window() const { return _window; }
    const std::vector<ZFoundation::ObjPtr<View>>& subviews() const { return _subviews; }
    // Adds on top of the other subviews, first removing the view from its old superview.
    void addSubview(View* view);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    virtual void viewWillMoveToWindow(Window* window) {}
    virtual void viewDidMoveToWindow() {}

    // Conversion between this view and `view`; a null view stands for the window.
    Point convertPointFromView(Point point, const View* view) const;
    Point convertPointToView(Point point, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    // This view's coordinates to its window's (or to its topmost ancestor's
    // superview space when it is in no window).
    ViewMapping mappingToWindow() const;
    ViewMapping mappingToSuperview() const;
    // The part of the bounds that no ancestor clips away; empty when hidden.
    Rect visibleRect() const;

    // The deepest visible view at the point (in the superview's coordinates), or null.
    virtual View* hitTest(Point pointInSuperview);

    // Drawing
    void setNeedsDisplay() { setNeedsDisplayInRect(bounds()); }
    void setNeedsDisplayInRect(const Rect& rect);
    virtual void drawRect(GraphicsContext& context, const Rect& dirtyRect) {}

    // The focus ring shown while the view is first responder of the key window.
    virtual FocusRingType focusRingType() const { return FocusRingType::Default; }
    virtual Rect focusRingMaskBounds() const { return {}; }
    virtual void drawFocusRingMask(GraphicsContext& context) {}

    // Tracking areas; updateTrackingAreas runs when the view enters a window
    // and whenever its geometry changes.
    void addTrackingArea(TrackingArea* area);
    void removeTrackingArea(TrackingArea* area);
    const std::vector<ZFoundation::ObjPtr<TrackingArea>>& trackingAreas() const { return _trackingAreas; }
    virtual void updateTrackingAreas() {}

    void addGestureRecognizer(GestureRecognizer* recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    const std::vector<ZFoundation::ObjPtr<GestureRecognizer>>& gestureRecognizers() const { return _recognizers; }

    // A single-line text field, whose editing happens in a text object below it.
    virtual bool isTextField() const { return false; }

    // Whether the key-view loop may stop here.
    bool canBecomeKeyView() const;

    // Accessibility
    virtual AccessibilityRole accessibilityRole() const { return AccessibilityRole::None; }
    bool isAccessibilityElement() const { return accessibilityRole() != AccessibilityRole::None; }
    virtual std::u16string accessibilityLabel() const { return {}; }
    // A Value for numbers, a String for text, or null.
    virtual ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const { return {}; }
    virtual bool isAccessibilityEnabled() const { return true; }
    virtual bool accessibilityPerformPress() { return false; }
    ViewAccessible* accessible(); // created on first use
    // The part of the view assistive technology outlines, in the view's coordinates.
    virtual Rect accessibilityFrameInView() const { return bounds(); }

    bool needsTrackingUpdate() const { return _needsTrackingUpdate; }
    void clearNeedsTrackingUpdate() { _needsTrackingUpdate = false; }

    // The properties the animator moves step by step: "frame" here,
    // subclasses add theirs. None for other keys.
    virtual std::optional<AnimatableProperty> animatablePropertyForKey(std::string_view key);

protected:
    ~View() override;

private:
    void setWindowRecursively(Window* window);
    void markTrackingUpdate();

    Rect _frame;
    Point _boundsOrigin;
    bool _hidden = false;
    bool _needsTrackingUpdate = false;
    View* _superview = nullptr;
    Window* _window = nullptr;
    std::vector<ZFoundation::ObjPtr<View>> _subviews;
    std::vector<ZFoundation::ObjPtr<TrackingArea>> _trackingAreas;
    std::vector<ZFoundation::ObjPtr<GestureRecognizer>> _recognizers;
    ViewAccessible* _accessible = nullptr;

    friend class Window;
};

} // namespace Kit
