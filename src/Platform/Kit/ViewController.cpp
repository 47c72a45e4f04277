/*
 * Loads a controller's view on first request, links the controller into the responder chain
 * between that view and its superview, and keeps parent and child links in step. The view and the
 * children are held by owning pointers; the links back are plain pointers, so they are cleared
 * when the controller goes or the tie is undone.
 */
#include "Platform/Kit/ViewController.h"

#include "Platform/Kit/View.h"

#include <algorithm>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(ViewController, Responder)

ViewController::~ViewController()
{
    if (_view && _view->_viewController == this)
        detachView();
    for (auto& child : _children)
        child->_parent = nullptr;
}

View* ViewController::view()
{
    if (!_view) {
        // Holds the controller while the overridable loadView and viewDidLoad run.
        ObjPtr<ViewController> keep(this);
        loadView();
        if (!_view)
            setView(ZFoundation::adopt(new View()).get());
        viewDidLoad();
    }
    return _view.get();
}

void ViewController::setView(View* view)
{
    if (view == _view.get())
        return;
    // Another controller may have claimed the view since; its links are then left alone.
    if (_view && _view->_viewController == this)
        detachView();
    _view = view;
    if (!view)
        return;
    view->_viewController = this;
    view->setNextResponder(this);
    setNextResponder(view->superview());
}

void ViewController::detachView()
{
    _view->_viewController = nullptr;
    if (_view->nextResponder() == this)
        _view->setNextResponder(_view->superview());
    setNextResponder(nullptr);
}

void ViewController::loadView()
{
    setView(ZFoundation::adopt(new View()).get());
}

void ViewController::addChildViewController(ViewController* child)
{
    if (!child || child == this || child->_parent == this)
        return;
    ObjPtr<ViewController> keep(child);
    child->removeFromParentViewController();
    _children.push_back(child);
    child->_parent = this;
}

void ViewController::removeFromParentViewController()
{
    ViewController* parent = _parent;
    if (!parent)
        return;
    // The parent's list may hold the last reference, which erase drops.
    ObjPtr<ViewController> keep(this);
    _parent = nullptr;
    auto& list = parent->_children;
    list.erase(std::find(list.begin(), list.end(), this));
}

} // namespace Kit
