#pragma once
// The account sheet. There is no sync server to log in to yet, so the sheet
// says so and offers only Cancel, which it reports to its delegate; the
// delegate protocol is the sheet's whole one, so that the sheet's owner
// already answers the calls it will receive.

#include "Model/Bridging/SyncController.h"
#include "Platform/Kit/Alert.h"
#include "Platform/Kit/ViewController.h"
#include "Platform/Kit/WeakRef.h"

class AuthenticationViewController;

class AuthenticationViewControllerDelegate {
public:
    virtual ~AuthenticationViewControllerDelegate() = default;
    // The sync controller has reached the logged-in state.
    virtual void authenticationViewControllerDidLogIn(AuthenticationViewController* controller) = 0;
    virtual void authenticationViewControllerDidFail(AuthenticationViewController* controller) = 0;
    // The sheet's back or cancel action.
    virtual void authenticationViewControllerDidCancel(AuthenticationViewController* controller) = 0;
    // The forgot-password action, before the sheet moves on.
    virtual void authenticationViewControllerDidRequestPasswordRestore(AuthenticationViewController* controller) = 0;
};

class AuthenticationViewController : public Kit::ViewController {
    ZF_CLASS(AuthenticationViewController)
public:
    AuthenticationViewController() = default;

    // Not retained.
    AuthenticationViewControllerDelegate* delegate() const { return _delegate; }
    void setDelegate(AuthenticationViewControllerDelegate* delegate) { _delegate = delegate; }
    SyncController* syncController() const { return _syncController.get(); }
    void setSyncController(SyncController* controller) { _syncController = controller; }

    // Shows the sheet on the window of `presenter`'s view; nothing when it has none.
    void presentAsSheet(Kit::ViewController* presenter);
    Kit::ViewController* presentingViewController() const { return _presenter.get(); }
    // The alert while the sheet is shown, else null.
    Kit::Alert* sheet() const { return _sheet.get(); }
    // The sheet's owner is done with it.
    void dismiss();

private:
    AuthenticationViewControllerDelegate* _delegate = nullptr;
    ZFoundation::ObjPtr<SyncController> _syncController;
    Kit::WeakRef<Kit::ViewController> _presenter;
    ZFoundation::ObjPtr<Kit::Alert> _sheet;
};
