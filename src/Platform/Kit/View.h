#pragma once
// A rectangle of a window that draws itself and handles events. Frames are in
// the superview's coordinates, bounds in the view's own; a view is unflipped
// (origin bottom left, y up) unless isFlipped answers true.

#include "Foundation/Object.h"
#include "Platform/Kit/Accessibility.h"
#include "Platform/Kit/AnimatableProperty.h"
#include "Platform/Kit/AffineTransform.h"
#include "Platform/Kit/EdgeInsets.h"
#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kit {

class GestureRecognizer;
class GraphicsContext;
class AccessibilityElement;
class Layer;
class TrackingArea;
class Menu;
class ViewController;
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

    // Observers of the view's own geometry and hidden flag (the frame and
    // bounds change notifications, and observing `hidden`), called after each
    // change; they may add or remove observers while they run.
    enum class Change { Frame, Bounds, Hidden };
    using ChangeObserver = std::function<void(View* view, Change change)>;
    int addChangeObserver(ChangeObserver observer);
    void removeChangeObserver(int token);

    // Hierarchy: a superview keeps its subviews retained.
    View* superview() const { return _superview; }
    Window* window() const { return _window; }
    const std::vector<ZFoundation::ObjPtr<View>>& subviews() const { return _subviews; }
    // Adds on top of the other subviews, first removing the view from its old superview.
    void addSubview(View* view);
    void removeFromSuperview();
    // The same, leaving the superview's drawing as it is (for views taken
    // away where nothing of them shows).
    void removeFromSuperviewWithoutNeedingDisplay();
    // Reorders the subviews (back to front) by `before`, keeping the order of
    // equals; redisplays when the order changed.
    void sortSubviews(const std::function<bool(const View*, const View*)>& before);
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
    // A mask over the view and its subviews, drawn in the view's coordinates:
    // they show where it is opaque, fade where it is translucent and are
    // hidden where nothing is drawn. Only views that answer true are asked.
    virtual bool hasContentMask() const { return false; }
    virtual void drawContentMask(GraphicsContext& context) const {}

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

    // The pasteboard types of drags the view takes (it is then a DraggingDestination).
    void registerForDraggedTypes(std::vector<std::string> types) { _draggedTypes = std::move(types); }
    const std::vector<std::string>& registeredDraggedTypes() const { return _draggedTypes; }

    // A single-line text field, whose editing happens in a text object below it.
    virtual bool isTextField() const { return false; }

    // Whether the key-view loop may stop here.
    bool canBecomeKeyView() const;

    // Accessibility
    virtual AccessibilityRole accessibilityRole() const { return AccessibilityRole::None; }
    bool isAccessibilityElement() const { return accessibilityRole() != AccessibilityRole::None; }
    virtual std::u16string accessibilityLabel() const { return {}; }
    // What the element does and how it is used, in a sentence.
    virtual std::u16string accessibilityHelp() const { return {}; }
    // A Value for numbers, a String for text, or null.
    virtual ZFoundation::ObjPtr<ZFoundation::Object> accessibilityValue() const { return {}; }
    virtual bool isAccessibilityEnabled() const { return true; }
    // Left out for assistive technology although on screen.
    virtual bool isAccessibilityHidden() const { return false; }
    virtual bool accessibilityPerformPress() { return false; }
    ViewAccessible* accessible(); // created on first use
    // The part of the view assistive technology outlines, in the view's coordinates.
    virtual Rect accessibilityFrameInView() const { return bounds(); }
    // Elements of the view's own parts, before the elements of its subviews;
    // asked each time assistive technology lists the children, so a view may
    // bring them up to date here.
    virtual std::vector<AccessibilityElement*> accessibilityChildElements() { return {}; }
    // The stable name assistive tools and tests find the element by; empty: none.
    const std::u16string& accessibilityIdentifier() const { return _accessibilityIdentifier; }
    void setAccessibilityIdentifier(std::u16string identifier) { _accessibilityIdentifier = std::move(identifier); }

    // Superview changes, before the move (null when the view is being removed) and after it.
    virtual void viewWillMoveToSuperview(View* newSuperview) {}
    virtual void viewDidMoveToSuperview() {}
    virtual bool isOpaque() const { return false; }
    // The context menu for a secondary press: the view's menu by default.
    // rightMouseDown shows it (and tells menuDidClose when it closed), or
    // passes the press on when there is none.
    Menu* menu() const { return _menu.get(); }
    void setMenu(Menu* menu);
    virtual ZFoundation::ObjPtr<Menu> menuForEvent(const Event& event);
    virtual void menuDidClose(Menu* menu) {}
    void rightMouseDown(const Event& event) override;
    // A press here drags the window (the press is still delivered to the view).
    virtual bool mouseDownCanMoveWindow() const { return false; }

    // Layer-like look. A view that wants a layer draws it below its own
    // drawing; one that wants updateLayer sets the layer up there and is not
    // asked to drawRect. needsDisplay stays set until the view is drawn.
    virtual bool wantsLayer() const { return _wantsLayer; }
    virtual void setWantsLayer(bool wantsLayer);
    // The view's own layer (frame = bounds) while it wants one, else null.
    Layer* layer();
    virtual bool wantsUpdateLayer() const { return false; }
    virtual void updateLayer() {}
    bool needsDisplay() const { return _needsDisplay; }
    void setNeedsDisplayFlag(bool needsDisplay) { _needsDisplay = needsDisplay; }
    // The view and its subviews drawn as one group at this opacity.
    double alphaValue() const { return _alphaValue; }
    void setAlphaValue(double alpha);
    // Applied to the drawing about the centre of the bounds; hit testing ignores it.
    const AffineTransform& transform() const { return _transform; }
    void setTransform(const AffineTransform& transform);

    // Layout: frames are computed in code. A size change resizes the subviews
    // by their autoresizing masks and asks for layout; layout runs top-down
    // before the window draws or takes a mouse press.
    uint32_t autoresizingMask() const { return _autoresizingMask; }
    void setAutoresizingMask(uint32_t mask) { _autoresizingMask = mask; }
    virtual void resizeSubviewsWithOldSize(Size oldSize);
    virtual void layout() {}
    bool needsLayout() const { return _needsLayout; }
    void setNeedsLayout(bool needsLayout);
    void layoutSubtreeIfNeeded();
    // Tells the superview to lay out again.
    virtual void invalidateIntrinsicContentSize();
    // Where the visible content lies inside the frame, for aligning views.
    virtual EdgeInsets alignmentRectInsets() const { return {}; }
    // The controller whose view this is, or null.
    ViewController* viewController() const { return _viewController; }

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
    void notifyChange(Change change);
    void detachFromSuperview(bool redisplay);

    Rect _frame;
    Point _boundsOrigin;
    bool _hidden = false;
    bool _needsTrackingUpdate = false;
    View* _superview = nullptr;
    Window* _window = nullptr;
    std::vector<ZFoundation::ObjPtr<View>> _subviews;
    std::vector<ZFoundation::ObjPtr<TrackingArea>> _trackingAreas;
    ZFoundation::ObjPtr<Menu> _menu;
    std::vector<ZFoundation::ObjPtr<GestureRecognizer>> _recognizers;
    ViewAccessible* _accessible = nullptr;
    std::u16string _accessibilityIdentifier;
    std::vector<std::string> _draggedTypes;
    bool _wantsLayer = false;
    bool _needsDisplay = true;
    bool _needsLayout = false;
    double _alphaValue = 1;
    AffineTransform _transform;
    uint32_t _autoresizingMask = 0;
    ZFoundation::ObjPtr<Layer> _layer;
    ViewController* _viewController = nullptr;
    // Few views are observed: the list exists only for those.
    std::unique_ptr<std::vector<std::pair<int, ChangeObserver>>> _changeObservers;

    friend class Window;
    friend class ViewController;
};

} // namespace Kit
