/*
 * Shows an alert as a sheet and tells the delegate when it has been answered. `_sheet` is set
 * while the alert is open, which keeps a second presentation from starting.
 */
#include "Sync/AuthenticationViewController.h"

#include "Actions/ActionSupport.h"
#include "Platform/Kit/View.h"

ZF_DEFINE_CLASS(AuthenticationViewController, Kit::ViewController)

void AuthenticationViewController::presentAsSheet(Kit::ViewController* presenter)
{
    Kit::Window* window = presenter && presenter->isViewLoaded() ? presenter->view()->window() : nullptr;
    if (!window || _sheet)
        return;
    _presenter = presenter;
    ZFoundation::ObjPtr<Kit::Alert> sheet = ZFoundation::adopt(new Kit::Alert());
    sheet->setAlertStyle(Kit::AlertStyle::Informational);
    sheet->setMessageText(ActionSupport::localized("AlertSyncUnavailable"));
    sheet->setInformativeText(ActionSupport::localized("AlertSyncUnavailableInformative"));
    sheet->addButton(ActionSupport::localized("ButtonCancel"), "ButtonCancel");
    _sheet = sheet;
    ZFoundation::ObjPtr<AuthenticationViewController> self(this);
    sheet->beginSheetModalForWindow(window, [self](long) {
        // Cleared before the delegate is told, so that the delegate can present the sheet again
        // from inside its call.
        self->_sheet = nullptr;
        if (self->_delegate)
            self->_delegate->authenticationViewControllerDidCancel(self.get());
    });
}

void AuthenticationViewController::dismiss()
{
    _presenter = nullptr;
}
