#pragma once
// Owns a view, made on first use, and a list of child controllers. The
// appear and disappear calls come as the view enters and leaves a window.
// The controller sits in the responder chain between its view and the
// view's superview.

#include "Platform/Kit/Responder.h"
#include "Platform/Kit/View.h"

#include <vector>

namespace Kit {

class ViewController : public Responder {
    ZF_CLASS(ViewController)
public:
    ViewController() = default;

    // Loads the view (loadView, then viewDidLoad) when it is not loaded yet.
    View* view();
    bool isViewLoaded() const { return bool(_view); }
    void setView(View* view);

    // Makes the view; by default a plain view with a zero frame.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

    ViewController* parentViewController() const { return _parent; }
    const std::vector<ZFoundation::ObjPtr<ViewController>>& childViewControllers() const { return _children; }
    // Takes the child from its old parent first.
    void addChildViewController(ViewController* child);
    void removeFromParentViewController();

protected:
    ~ViewController() override;

private:
    void detachView();

    ZFoundation::ObjPtr<View> _view;
    ViewController* _parent = nullptr;
    std::vector<ZFoundation::ObjPtr<ViewController>> _children;
};

} // namespace Kit
