#pragma once
// The program's entry into the desktop layer: takes the process
// arguments, makes Qt's application from them, keeps one instance per
// `instanceName` (a later launch shows the running instance's main window
// and exits 0), makes the delegate, tells it that launching finished and
// runs the event loop. Closing the last window does not quit: only
// Application::quit does.

#include <functional>
#include <string>

namespace Kit {

class ApplicationDelegate;

int applicationMain(int argc, char** argv, const std::string& instanceName,
                    const std::function<ApplicationDelegate*()>& makeDelegate);

} // namespace Kit
