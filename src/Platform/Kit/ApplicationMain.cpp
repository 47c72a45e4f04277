/*
 * Carries the program from its raw arguments to its exit code. Qt's application comes first, then
 * the instance claim, and only a launch that goes on makes a delegate and enters the event loop.
 */
#include "Platform/Kit/ApplicationMain.h"

#include "Platform/Core/ProcessArguments.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/ApplicationDelegate.h"
#include "Platform/Kit/EventLoopProbe.h"
#include "Platform/Kit/SingleInstance.h"

#include <QApplication>

#include <cstdio>

namespace Kit {

int applicationMain(int argc, char** argv, const std::string& instanceName,
                    const std::function<ApplicationDelegate*()>& makeDelegate)
{
    Platform::setProcessArguments(argc, argv);
    // Qt keeps references to both for the life of its application.
    static int qtArgc;
    qtArgc = argc;
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillory"));
    new QApplication(qtArgc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    EventLoopProbe::startIfRequested();

    SingleInstance instance(instanceName);
    switch (instance.claim()) {
    case SingleInstance::Claim::Handed:
        std::fprintf(stderr, "Quillory is already running; its window was brought to the front.\n");
        return 0;
    case SingleInstance::Claim::Failed:
        // Better two windows than none: run on without the guard.
        std::fprintf(stderr, "Quillory cannot check for a running instance: %s\n", instance.error().c_str());
        break;
    case SingleInstance::Claim::First:
        break;
    }

    Application* application = Application::shared();
    // Takes over the reference the factory returns. This local pointer keeps the delegate alive
    // for the exit code after the application has let go of it.
    ZFoundation::ObjPtr<ApplicationDelegate> delegate = ZFoundation::adopt(makeDelegate());
    application->setDelegate(delegate.get());
    // The delegate is looked up on each activation, so one that arrives after it was cleared does
    // nothing.
    instance.setActivationHandler([application] {
        if (ApplicationDelegate* d = application->delegate())
            d->applicationOpenUntitledFile();
    });
    delegate->applicationDidFinishLaunching();
    int code = application->run();
    application->setDelegate(nullptr);
    // A nonzero loop code wins: 0 from the loop and 3 from the delegate give 3.
    return code != 0 ? code : delegate->exitCode();
}

} // namespace Kit
