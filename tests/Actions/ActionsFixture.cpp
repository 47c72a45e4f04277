/*
 * Passes the fixture's calls to the Kit's shared application, which SetUp starts before making its
 * window.
 */
#include "ActionsFixture.h"

#include "Platform/Kit/Application.h"

namespace ActionTest {

void startApplication() { Kit::Application::shared(); }

void setMainWindow(Kit::Window* window) { Kit::Application::shared()->setMainWindow(window); }

} // namespace ActionTest
