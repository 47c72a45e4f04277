#pragma once
// Watches where one view lies on screen: the handler runs when a frame or
// bounds change of the view or of any of its ancestors (scrolling, resizing,
// relayout) moves the view's rectangle on screen, and when the view or an
// ancestor is hidden. The ancestors are those the view had at creation; a
// client that moves the view elsewhere makes a new observer. Dropping the
// observer ends the observation.

#include "Foundation/Object.h"
#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/View.h"

#include <functional>
#include <vector>

class ViewScreenFrameObserver : public ZFoundation::Object {
    ZF_CLASS(ViewScreenFrameObserver)
public:
    using Handler = std::function<void()>;

    // Starts observing at once; the handler is not called here.
    ViewScreenFrameObserver(Kit::View* view, Handler handler);

    Kit::View* view() const { return _view.get(); }
    // The rectangle on screen the handler was last called for (or the one at creation).
    const Kit::Rect& screenFrame() const { return _screenFrame; }

    // The view's bounds on screen; the zero rectangle while it is in no window.
    static Kit::Rect screenRect(const Kit::View* view);

protected:
    ~ViewScreenFrameObserver() override;

private:
    void handleGeometryChange();
    void handleHiddenChange();

    ZFoundation::ObjPtr<Kit::View> _view;
    Handler _handler;
    Kit::Rect _screenFrame;
    struct Observed {
        ZFoundation::ObjPtr<Kit::View> view;
        int token;
    };
    std::vector<Observed> _chain;
};
