#pragma once
// A small editor that drops down under a host view: a floating layer of the
// host's window, fading in with a short downward overshoot, kept under the
// host while the host moves (scrolling, resizing, relayout), and closed
// (fading back onto the host) on Escape, on a press anywhere outside it and
// when the host goes out of sight. The press that closes it is swallowed; a
// press on one of the click-through views goes on and leaves it open. The
// owner keeps the controller and presents it again as often as it likes.
//
// Frames are in the host window's coordinates (y up): the collapsed frame
// lies on the host, the presented frame hangs below it with the left edges
// aligned, the overshoot frame reaches 10 points lower and 5 points less high.

#include "Components/TaskLinkingUI/OverlayEditorWindowControllerDelegate.h"
#include "Controls/BaseViews/OverlayWindow.h"
#include "Components/Utilities/ViewScreenFrameObserver.h"
#include "Platform/Kit/Responder.h"
#include "Platform/Kit/ViewController.h"

#include <memory>
#include <vector>

class OverlayEditorWindowController : public Kit::Responder {
    ZF_CLASS(OverlayEditorWindowController)
public:
    static constexpr double fadeDuration = 0.25;

    // `offset` moves the overlay's origin: width to the right, height up.
    OverlayEditorWindowController(Kit::ViewController* contentViewController, Kit::View* hostView,
                                  OverlayEditorWindowControllerDelegate* delegate, Kit::Size offset);

    Kit::ViewController* contentViewController() const { return _contentViewController.get(); }
    OverlayWindow* window() const { return _window.get(); }
    Kit::View* hostView() const { return _hostView.get(); }
    Kit::Size offset() const { return _offset; }
    bool isVisible() const { return _window->isVisible(); }

    // Shows the overlay under the host; nothing while it is shown or when the
    // host is in no window. With `makeKey` the overlay takes the keys (an
    // editor with a field of its own); without, the keys stay where they are.
    void presentOverlay(bool makeKey = false);
    // Closes a shown overlay; nothing (and no delegate call) otherwise.
    void dismissOverlay();
    // Escape: dismisses.
    void cancelOperation();

    // Views in which a press does not close the overlay (with their subviews).
    const std::vector<ZFoundation::ObjPtr<Kit::View>>& clickThroughViews() const { return _clickThroughViews; }
    void setClickThroughViews(std::vector<ZFoundation::ObjPtr<Kit::View>> views) { _clickThroughViews = std::move(views); }

    // The host's bounds in its window's coordinates; zero without a window.
    Kit::Rect hostRect() const;
    // The content's preferred size: its intrinsic size where it has one, else
    // the size its view had when it was handed over.
    Kit::Size fittingSize() const;
    static Kit::Rect collapsedFrame(const Kit::Rect& host, Kit::Size offset);
    static Kit::Rect presentedFrame(const Kit::Rect& host, Kit::Size fitting, Kit::Size offset);
    static Kit::Rect overshootFrame(const Kit::Rect& presented);

    // Whether the press or key goes on (true) or was taken by the overlay.
    bool monitorEvent(const Kit::Event& event);

protected:
    ~OverlayEditorWindowController() override;

private:
    void hostViewScreenFrameDidChange();
    void closeWindow();
    void removeMonitor();
    OverlayEditorWindowControllerDelegate* liveDelegate() const;

    ZFoundation::ObjPtr<Kit::ViewController> _contentViewController;
    ZFoundation::ObjPtr<Kit::View> _hostView;
    OverlayEditorWindowControllerDelegate* _delegate;
    std::weak_ptr<const char> _delegateLife;
    Kit::Size _offset;
    Kit::Size _contentSize;
    ZFoundation::ObjPtr<OverlayWindow> _window;
    std::vector<ZFoundation::ObjPtr<Kit::View>> _clickThroughViews;
    int _eventMonitor = 0;
    ZFoundation::ObjPtr<ViewScreenFrameObserver> _viewScreenFrameObserver;
    // Counts presentations, so that a fade-in ending after a dismissal does nothing.
    unsigned _presentation = 0;
    bool _dismissing = false;
};
