#pragma once
// A child window, panel or popover drawn inside its parent window, above the
// window's content and the layers shown before it. Its frame is in the
// parent's window coordinates (origin bottom left, y up); its content view
// is a root view of the parent window, so conversions, drawing and hit
// testing work as for the content. A layer has its own first responder:
// while it is the key layer, key events and actions without a target start
// there, and the window's own first responder waits. A press outside every
// part of the layer is reported to its owner before the press goes on.
// A layer placed relative to an anchor view follows that view when the
// window resizes, lays out or scrolls.

#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/Responder.h"

#include <functional>

namespace Kit {

class View;
class Window;

class FloatingLayer : public Responder {
    ZF_CLASS(FloatingLayer)
public:
    // The layer's origin for the anchor's rectangle, both in window coordinates.
    using Placement = std::function<Point(const Rect& anchorInWindow, Size layerSize)>;

    explicit FloatingLayer(const Rect& frame = {0, 0, 200, 100});

    View* contentView() const { return _contentView.get(); }
    // The content view fills the layer and follows its size.
    void setContentView(View* view);
    // In the parent window's coordinates.
    const Rect& frame() const { return _frame; }
    void setFrame(const Rect& frame);

    // Shows the layer in `window`, in front of its other layers; a layer
    // shown elsewhere moves.
    void orderFront(Window* window);
    // Takes the layer off its window; its first responder is kept for the next showing.
    void orderOut();
    bool isVisible() const { return _window != nullptr; }
    Window* parentWindow() const { return _window; }

    // A panel that only shows things answers false: it never takes the keys.
    virtual bool canBecomeKeyLayer() const { return true; }
    bool isKeyLayer() const;
    // Makes this the window's key layer (also when shown later).
    void makeKeyLayer();
    // Keys go back to the window's own first responder.
    void resignKeyLayer();

    Responder* firstResponder() const { return _firstResponder; }
    // Null makes the layer itself first responder.
    bool makeFirstResponder(Responder* responder);

    // Placed by `placement` against the anchor's bounds whenever the window
    // places its layers; null stops following.
    void setAnchor(View* anchor, Placement placement);
    View* anchorView() const { return _anchor.get(); }
    // The layer's top left at the anchor's bottom left, moved by `offset` (y up).
    static Placement below(Point offset = {});
    // Applies the placement now.
    void updatePlacement();

    // Called with the press, before it is delivered, when the user presses
    // in the parent window outside this layer.
    void setClickOutsideHandler(std::function<void(const Event&)> handler) { _clickOutside = std::move(handler); }
    void noteClickOutside(const Event& event);

    // Tab and Shift-Tab walk the layer's own views; other keys go nowhere.
    void keyDown(const Event& event) override;

protected:
    ~FloatingLayer() override;

private:
    friend class Window;
    void windowWillDrop();

    Rect _frame;
    ZFoundation::ObjPtr<View> _contentView;
    Window* _window = nullptr;
    Responder* _firstResponder;
    WeakRef<View> _anchor;
    Placement _placement;
    std::function<void(const Event&)> _clickOutside;
    bool _wantsKey = false;
};

} // namespace Kit
