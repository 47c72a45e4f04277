#pragma once
// What the application asks of the program's one delegate.

#include "Platform/Kit/Responder.h"

namespace Kit {

class ApplicationDelegate : public Responder {
    ZF_CLASS(ApplicationDelegate)
public:
    // The event loop is about to start.
    virtual void applicationDidFinishLaunching() {}
    // Another launch of the program reached this one: show the main window
    // again. Answers whether it did.
    virtual bool applicationOpenUntitledFile() { return false; }
    // The exit code of the event loop when the application quits normally.
    virtual int exitCode() const { return 0; }
};

} // namespace Kit
