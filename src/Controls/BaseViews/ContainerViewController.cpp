/*
 * Keeps the child controller and its view in step, whichever is ready first: a child set before
 * the container's view loads is embedded by viewDidLoad, a later one straight away.
 */
#include "Controls/BaseViews/ContainerViewController.h"

#include "Platform/Kit/Layer.h"

using namespace Kit;

ZF_DEFINE_CLASS(ContainerViewController, Kit::ViewController)

void ContainerViewController::loadView()
{
    setView(ZFoundation::adopt(new View()).get());
}

void ContainerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    embedContentView();
}

void ContainerViewController::setContentViewController(ViewController* controller)
{
    if (controller == _contentViewController.get())
        return;
    // Keeps this object alive through the swap, so the writes after the old child's removal stay
    // valid even if that removal drops the last other reference.
    ZFoundation::ObjPtr<ContainerViewController> keep(this);
    if (ZFoundation::ObjPtr<ViewController> old = _contentViewController) {
        if (isViewLoaded() && old->isViewLoaded())
            old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    }
    _contentViewController = controller;
    if (controller) {
        addChildViewController(controller);
        if (isViewLoaded())
            embedContentView();
    }
}

void ContainerViewController::embedContentView()
{
    // viewDidLoad also comes here when no child has been set yet.
    if (!_contentViewController)
        return;
    // The child's view fills the container edge to edge and follows its size.
    View* child = _contentViewController->view();
    child->setAutoresizingMask(AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable);
    child->setFrame(view()->bounds());
    view()->addSubview(child);
}
