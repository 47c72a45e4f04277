#pragma once
// A top-level window holding a tree of views. Window coordinates have their
// origin at the bottom left of the content area, y up; screen coordinates
// have theirs at the bottom left of the primary screen, y up.

#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/Responder.h"
#include "Platform/Kit/WindowNotifications.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

namespace Kit {

class FloatingLayer;
class GestureRecognizer;
class Menu;
class TrackingArea;
class View;
class WindowHost;

class Window : public Responder {
    ZF_CLASS(Window)
public:
    // The content rectangle is in screen coordinates.
    explicit Window(const Rect& contentRect = {0, 0, 400, 300});

    View* contentView() const { return _contentView.get(); }
    // The content view fills the window and follows its size.
    void setContentView(View* view);
    // The content area in screen coordinates.
    Rect frame() const;
    void setFrame(const Rect& frame);
    // The content area in window coordinates.
    Rect contentRect() const;
    // Shown as a menu bar above the content (the content keeps its size);
    // null removes the bar.
    Menu* mainMenu() const;
    void setMainMenu(Menu* menu);
    void setTitle(const std::u16string& title);
    std::u16string title() const;
    // The smallest content size the user can resize the window to.
    Size contentMinSize() const;
    void setContentMinSize(Size size);
    // Places the window in the middle of the screen it is on.
    void center();
    void makeKeyAndOrderFront();
    void orderOut();
    // Hides the window as the close button does, after WindowWillClose.
    void performClose();
    // Full screen on the window's screen, and back; the window system may
    // take its time, and the notifications come when it has.
    bool isFullScreen() const;
    void toggleFullScreen();
    // Maximized on the desktop and back; nothing in full screen.
    void zoom();
    bool isZoomed() const;

    // The frame is kept in the standard user defaults under this name: set
    // while a frame is stored, the stored frame is applied (when it still
    // lies on a screen) and answers true; every later move or resize is
    // stored again. An empty name stops the saving.
    bool setFrameAutosaveName(const std::string& name);
    const std::string& frameAutosaveName() const { return _frameAutosaveName; }
    void saveFrameUsingName(const std::string& name) const;
    // Applies the frame stored under the name; false when none is stored or
    // it lies on no screen.
    bool setFrameUsingName(const std::string& name);
    // "x y width height", the form the frame is stored in.
    static std::string frameDescriptor(const Rect& frame);
    static std::optional<Rect> frameFromDescriptor(std::string_view text);
    bool isVisible() const;
    bool isKeyWindow() const;
    int windowNumber() const { return _windowNumber; }
    // A panel that never takes the keyboard answers false.
    virtual bool canBecomeKeyWindow() const { return true; }
    // The window this one is attached to as a child, or null.
    Window* parentWindow() const { return _parentWindow.get(); }
    void setParentWindow(Window* parent) { _parentWindow = parent; }

    // The key layer's first responder while a layer is key, else the window's own.
    Responder* firstResponder() const;
    Responder* windowFirstResponder() const { return _firstResponder; }
    // Does not ask acceptsFirstResponder; null makes the window itself first
    // responder. A view of a floating layer becomes that layer's first
    // responder and makes the layer key; any other gives the keys back to the window.
    bool makeFirstResponder(Responder* responder);

    // Floating layers shown in this window, back to front.
    const std::vector<ZFoundation::ObjPtr<FloatingLayer>>& floatingLayers() const { return _layers; }
    FloatingLayer* keyLayer() const { return _keyLayer; }
    // The layer whose content holds the view, or null.
    FloatingLayer* floatingLayerForView(const View* view) const;
    // The frames (window coordinates) of the layers drawn above the view.
    std::vector<Rect> floatingLayerFramesAbove(const View* view) const;
    // The view a press at the point would reach: the front layer's first,
    // then the content's; `layer` is set to the layer hit, or null.
    View* hitTestWithLayers(Point locationInWindow, FloatingLayer** layer) const;
    // Moves every anchored layer to its anchor.
    void placeFloatingLayers();
    // The key-view loop: the views that accept first responder, in tree order.
    void selectNextKeyView(Responder* sender);
    void selectPreviousKeyView(Responder* sender);
    // Tab and Shift-Tab move along the key-view loop.
    void keyDown(const Event& event) override;

    // The event the application is handling or handled last.
    const Event* currentEvent() const;
    // Where the pointer is now, in window coordinates.
    Point mouseLocationOutsideOfEventStream() const;

    Point convertPointToScreen(Point point) const;
    Point convertPointFromScreen(Point point) const;
    Rect convertRectToScreen(const Rect& rect) const;
    Rect convertRectFromScreen(const Rect& rect) const;

    // Delivers an event to the views: mouse presses to the view hit, drags
    // and releases to the view that took the press, keys to the first responder.
    void sendEvent(const Event& event);

    // A drag began from the press: the pressed view hears no more of it.
    void endMousePressForDrag();
    // Qt's drag events at the host: enter, move, leave and drop.
    void handleDragEvent(QEvent* event);

    // Used inside the desktop layer.
    QWidget* host() const;
    void invalidateRect(const Rect& rectInWindow);
    void scheduleTrackingUpdate();
    // Calls updateTrackingAreas on every view whose geometry or window changed.
    void flushTrackingUpdates();
    bool mouseIsInsideArea(const TrackingArea* area) const;
    // Records, without events, whether the pointer is inside the area now.
    void resyncTrackingArea(TrackingArea* area) const;
    // Sends entered, exited and moved events for the pointer at `location`.
    void updateTracking(Point location, const Event& trigger, bool deliverMoves);
    // The view is leaving the window, or was hidden.
    void viewBecameUnavailable(View* view, bool leavingWindow);
    void hostResized();
    // Used by FloatingLayer.
    void addFloatingLayer(FloatingLayer* layer);
    void removeFloatingLayer(FloatingLayer* layer);
    void setKeyLayer(FloatingLayer* layer);
    void attachFloatingLayerContent(FloatingLayer* layer);
    void detachFloatingLayerContent(FloatingLayer* layer);
    void floatingLayersDidChange();
    void hostMoved();
    void hostWillClose();
    void hostStateChanged(bool wasFullScreen);
    // Runs layoutSubtreeIfNeeded on the content view soon (before drawing at the latest).
    void scheduleLayout();
    void layoutIfNeeded();

    // Called with the old and new first responder after every change.
    using FirstResponderObserver = std::function<void(Responder* oldValue, Responder* newValue)>;
    int addFirstResponderObserver(FirstResponderObserver observer);
    void removeFirstResponderObserver(int token);

protected:
    ~Window() override;

private:
    std::vector<View*> viewsInOrder() const;
    // The content's views, then each layer's, back to front.
    std::vector<View*> allViewsInOrder() const;
    // The front layer holding the point, or null.
    FloatingLayer* floatingLayerAt(Point locationInWindow) const;
    void selectKeyView(int direction);
    bool sequenceRecognized() const;
    void invalidateFocusRing(Responder* responder);
    void frameDidChange();

    int _windowNumber;
    WindowHost* _host;
    ZFoundation::ObjPtr<View> _contentView;
    Responder* _firstResponder;
    ZFoundation::ObjPtr<View> _mouseDownView;
    std::vector<ZFoundation::ObjPtr<GestureRecognizer>> _mouseRecognizers;
    bool _trackingUpdateScheduled = false;
    WeakRef<Window> _parentWindow;
    bool _layoutScheduled = false;
    std::string _frameAutosaveName;
    bool _frameSaveScheduled = false;
    std::vector<std::pair<int, FirstResponderObserver>> _firstResponderObservers;
    std::vector<ZFoundation::ObjPtr<FloatingLayer>> _layers;
    FloatingLayer* _keyLayer = nullptr;
    ZFoundation::ObjPtr<View> _dragTarget;
    uint32_t _dragAnswer = 0;
    bool _placingLayers = false;
    int _nextObserverToken = 1;
};

} // namespace Kit
