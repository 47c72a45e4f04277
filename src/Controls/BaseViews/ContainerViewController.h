#pragma once
// A view controller that shows exactly one child controller, its view
// filling the whole container, and swaps it for another on request.

#include "Platform/Kit/ViewController.h"

class ContainerViewController : public Kit::ViewController {
    ZF_CLASS(ContainerViewController)
public:
    ContainerViewController() = default;

    Kit::ViewController* contentViewController() const { return _contentViewController.get(); }
    // The old child and its view go; the new one is added at once, its view
    // when this controller's view is loaded. The same child again changes nothing.
    void setContentViewController(Kit::ViewController* controller);

    void loadView() override;
    void viewDidLoad() override;

private:
    void embedContentView();

    ZFoundation::ObjPtr<Kit::ViewController> _contentViewController;
};
