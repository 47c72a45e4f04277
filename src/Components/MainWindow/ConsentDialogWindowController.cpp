/*
 * Stored user defaults decide whether the consent dialog is shown at launch, and its showing and
 * closing are written back to them. presentIfNotYetPresented makes the controller from a
 * storyboard, keeps it in a static holder and shows it. When the window announces that it will
 * close, windowWillClose runs the closure that empties the holder, then records the dismissal. The
 * window takes its size from the content view, so the constructor sets the content controller
 * before loadWindow can ask for it.
 */
#include "Components/MainWindow/ConsentDialogWindowController.h"

#include "Actions/ActionSupport.h"
#include "Components/MainWindow/ConsentDialogViewController.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Controls/Analytics/Analytics.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/Storyboard.h"

ZF_DEFINE_CLASS(ConsentDialogWindowController, Kit::WindowController)

namespace {

// Return, Enter and Escape close the dialog as Done does, whichever of its
// views has the keyboard.
class ConsentDialogWindow : public Kit::Window {
public:
    using Kit::Window::Window;
    void keyDown(const Kit::Event& event) override
    {
        switch (event.keyCode()) {
        case Kit::KeyCode::Return:
        case Kit::KeyCode::Enter:
        case Kit::KeyCode::Escape:
            performClose();
            break;
        default:
            Kit::Window::keyDown(event);
            break;
        }
    }
};

// The dialog the launch presented, kept while it is open. Never destroyed:
// a dialog still open at exit must not outlive the desktop layer it needs.
ZFoundation::ObjPtr<ConsentDialogWindowController>& presentedDialog()
{
    static auto* dialog = new ZFoundation::ObjPtr<ConsentDialogWindowController>();
    return *dialog;
}

} // namespace

ConsentDialogWindowController::ConsentDialogWindowController()
{
    setContentViewController(ZFoundation::adopt(new ConsentDialogViewController()).get());
}

ConsentDialogViewController* ConsentDialogWindowController::consentViewController() const
{
    // Null when the content is of another type; windowWillClose allows for that.
    return dynamic_cast<ConsentDialogViewController*>(contentViewController());
}

ConsentDialogWindowController* ConsentDialogWindowController::presentIfNotYetPresented()
{
    if (Platform::UserDefaults::standard().boolForKey(ConsentDialogWasPresentedKey))
        return nullptr;
    Kit::Storyboard* board = storyboardNamed(AuxStoryboardName);
    ZFoundation::ObjPtr<ConsentDialogWindowController> dialog =
        board ? board->instantiate<ConsentDialogWindowController>("ConsentDialogWindowController") : nullptr;
    // The presented mark is written only in showWindow, so a failure here leaves it unset and a
    // later call tries again.
    if (!dialog)
        return nullptr;
    // The holder must have the dialog before this function returns, because the caller gets only a
    // bare pointer.
    presentedDialog() = dialog;
    dialog->dismissClosure = [] {
        // Let go once the closing has run its course.
        ZFoundation::ObjPtr<ConsentDialogWindowController> keep = presentedDialog();
        // This closure is a member of the dialog being released, so emptying the holder must not
        // destroy it while it runs. windowWillClose holds a further reference until after the
        // closure has returned.
        presentedDialog() = nullptr;
        (void)keep;
    };
    dialog->showWindow(nullptr);
    return dialog.get();
}

void ConsentDialogWindowController::loadWindow()
{
    Kit::View* content = contentViewController()->view();
    Kit::Size size = content->frame().size;
    setWindow(ZFoundation::adopt<Kit::Window>(new ConsentDialogWindow({0, 0, size.width, size.height})).get());
}

void ConsentDialogWindowController::windowDidLoad()
{
    Kit::WindowController::windowDidLoad();
    Kit::Window* w = window();
    // The desktop draws the title bar; its title names the dialog for the window list.
    w->setTitle(ActionSupport::localized("LabelConsentTitle"));
    w->setContentMinSize(contentViewController()->view()->frame().size);
    contentViewController()->view()->setAccessibilityIdentifier(u"WindowConsentDialog");
    _willClose.observe(Kit::WindowWillCloseNotification, w, [this](const std::string&, const void*) {
        windowWillClose();
    });
}

void ConsentDialogWindowController::showWindow(ZFoundation::Object* sender)
{
    window()->center();
    Kit::WindowController::showWindow(sender);
    // Marked here rather than in presentIfNotYetPresented, so showing the dialog by any route
    // counts.
    Platform::UserDefaults::standard().setBool(ConsentDialogWasPresentedKey, true);
}

void ConsentDialogWindowController::windowWillClose()
{
    // The closure may drop the holder's reference, and members are still used after it.
    ZFoundation::ObjPtr<ConsentDialogWindowController> keep(this);
    if (dismissClosure)
        dismissClosure();
    Platform::UserDefaults::standard().setBool(ConsentDialogWasDismissedKey, true);
    ConsentDialogViewController* content = consentViewController();
    Analytics::logEvent("AB", content ? content->analyticOption() : "Consent_A");
}
