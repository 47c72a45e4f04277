/*
 * Puts one change observer on the view and on each ancestor it has at construction, and keeps the
 * tokens so the destructor can remove them. A geometry change from anywhere in that chain calls
 * the handler once the view's screen rectangle differs from the stored one. Hiding skips that
 * comparison and leaves the stored rectangle alone.
 */
#include "Components/Utilities/ViewScreenFrameObserver.h"

#include "Platform/Kit/Window.h"

using Kit::Rect;
using Kit::View;

ZF_DEFINE_ROOT_CLASS(ViewScreenFrameObserver)

ViewScreenFrameObserver::ViewScreenFrameObserver(View* view, Handler handler)
    : _view(view), _handler(std::move(handler)), _screenFrame(screenRect(view))
{
    for (View* v = view; v; v = v->superview()) {
        int token = v->addChangeObserver([this](View*, View::Change change) {
            change == View::Change::Hidden ? handleHiddenChange() : handleGeometryChange();
        });
        _chain.push_back({v, token});
    }
}

ViewScreenFrameObserver::~ViewScreenFrameObserver()
{
    for (Observed& observed : _chain)
        observed.view->removeChangeObserver(observed.token);
}

Rect ViewScreenFrameObserver::screenRect(const View* view)
{
    Kit::Window* window = view ? view->window() : nullptr;
    if (!window)
        return {};
    return window->convertRectToScreen(view->convertRectToView(view->bounds(), nullptr));
}

void ViewScreenFrameObserver::handleGeometryChange()
{
    if (!_view->window())
        return;
    if (screenRect(_view.get()) == _screenFrame)
        return;
    // The handler may drop this observer.
    ZFoundation::ObjPtr<ViewScreenFrameObserver> keep(this);
    Handler handler = _handler;
    handler();
    // Measured afresh after the handler, so moves made by the handler are included; during the
    // call screenFrame() still gives the old rectangle.
    _screenFrame = screenRect(_view.get());
}

void ViewScreenFrameObserver::handleHiddenChange()
{
    if (!_view->isHiddenOrHasHiddenAncestor())
        return;
    ZFoundation::ObjPtr<ViewScreenFrameObserver> keep(this);
    Handler handler = _handler;
    handler();
}
