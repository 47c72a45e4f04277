#pragma once
// A fresh user for each application-shell test: private data and settings
// folders, no process arguments, the desktop layer started offscreen, and
// the shared action queue without a context afterwards.

// The model's headers first: Qt's keywords would clash with their names.
#include "support/DatabaseTestSupport.h"

#include "Actions/ActionQueue.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/Application.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace AppShellTest {

class FreshUserFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitTest::startApplication();
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        Platform::setProcessArguments(std::vector<std::string>{});
        Platform::UserDefaults::resetShared();
    }
    void TearDown() override
    {
        Kit::Application::shared()->setDelegate(nullptr);
        ActionQueue::shared().setContext(nullptr);
        Platform::setProcessArguments(std::vector<std::string>{});
        Platform::UserDefaults::resetShared();
    }

    // The database file a launch opens.
    std::string databasePath() const { return data.path() + "/9HPL20TQVC.com.zirt/Data/data.sqlite"; }

    DatabaseTest::TempFolder data;
    DatabaseTest::TempFolder config;
};

} // namespace AppShellTest
