#pragma once
// The application as a returning user starts it: no intro, no issue
// reports, launched, its main window shown; or as a first start with empty
// folders, whose main window shows the intro.

#include "Components/MainWindow/AppDelegate.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/Application.h"

#include <string>
#include <vector>

namespace AppShellTest {

inline ZFoundation::ObjPtr<AppDelegate> launchedAppDelegate()
{
    Platform::setProcessArguments(
        std::vector<std::string>{"-kTweakDisableIntroAnimation", "YES", "-kTweakKeyDisableDMIssueReporting", "YES"});
    auto delegate = ZFoundation::adopt(new AppDelegate());
    Kit::Application::shared()->setDelegate(delegate.get());
    delegate->applicationDidFinishLaunching();
    return delegate;
}

inline ZFoundation::ObjPtr<AppDelegate> firstLaunchedAppDelegate()
{
    Platform::setProcessArguments(std::vector<std::string>{"-kTweakKeyDisableDMIssueReporting", "YES"});
    Platform::UserDefaults::resetShared();
    auto delegate = ZFoundation::adopt(new AppDelegate());
    Kit::Application::shared()->setDelegate(delegate.get());
    delegate->applicationDidFinishLaunching();
    return delegate;
}

} // namespace AppShellTest
