#pragma once
// The window of an auxiliary screen (the about box, the preferences): made
// on first use at the size of its content, which it never shrinks below,
// titled for the desktop's window list, and centred each time it is shown
// from hidden. Closing it only hides it.

#include "Platform/Kit/WindowController.h"

#include <string>

class AuxiliaryWindowController : public Kit::WindowController {
    ZF_CLASS(AuxiliaryWindowController)
public:
    // `identifier` becomes the content view's accessibility identifier.
    AuxiliaryWindowController(std::u16string title, std::u16string identifier);

    void loadWindow() override;
    void windowDidLoad() override;
    void showWindow(ZFoundation::Object* sender) override;

private:
    std::u16string _title;
    std::u16string _identifier;
};
