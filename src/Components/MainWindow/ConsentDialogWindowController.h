#pragma once
// The consent dialog's window. Showing it marks "ConsentDialogWasPresented";
// its closing, by Done, Return, Escape or the window's close button, runs
// the dismiss closure, marks "ConsentDialogWasDismissed" and sends the usage
// event "AB" with the content's option (dropped when sharing is now off).
// At launch the program presents it once, until a showing has been marked.

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/WindowController.h"

#include <functional>

class ConsentDialogViewController;

inline constexpr const char* ConsentDialogWasPresentedKey = "ConsentDialogWasPresented";
inline constexpr const char* ConsentDialogWasDismissedKey = "ConsentDialogWasDismissed";

class ConsentDialogWindowController : public Kit::WindowController {
    ZF_CLASS(ConsentDialogWindowController)
public:
    ConsentDialogWindowController();

    std::function<void()> dismissClosure;

    ConsentDialogViewController* consentViewController() const;

    // A new dialog from the scene registry, shown and kept until it closes,
    // unless one was presented before; answers the dialog shown, or null.
    static ConsentDialogWindowController* presentIfNotYetPresented();

    void loadWindow() override;
    void windowDidLoad() override;
    void showWindow(ZFoundation::Object* sender) override;
    void windowWillClose();

private:
    Platform::NotificationObservation _willClose;
};
