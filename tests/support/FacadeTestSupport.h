/*
 * Runs each test against its own model facade. SetUp prepares the process-wide state the facade
 * starts from, then creates and initialises it; the helpers add titled lists and tasks through it.
 * TearDown destroys the facade first and then puts the shared state back.
 */
#pragma once
// A model facade started with "-NODATA" (an empty database in a private
// temporary folder) and settings under a fresh XDG_CONFIG_HOME.

#include "Database/CRDT/CRDTDatabase.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Core/UserDefaults.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace FacadeTest {

class FacadeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        // Drops the shared settings object, so that the next use starts afresh with the folder set
        // above.
        Platform::UserDefaults::resetShared();
        Platform::setProcessArguments({"-NODATA"});
        facade = std::make_unique<MainDataProvider>();
        ASSERT_TRUE(facade->init());
    }
    void TearDown() override
    {
        facade.reset();
        Platform::setProcessArguments({});
        Platform::UserDefaults::resetShared();
    }

    ListWrapper* list(const char* title)
    {
        ListWrapper* list = facade->createNewList();
        // Each char becomes one UTF-16 unit without decoding, so titles must be ASCII.
        list->setTitle(std::u16string(title, title + std::char_traits<char>::length(title)));
        return list;
    }
    TaskWrapper* task(ListWrapper* list, const char* title = "")
    {
        TaskWrapper* task = facade->createNewTaskInList(list);
        task->setTitle(std::u16string(title, title + std::char_traits<char>::length(title)));
        return task;
    }

    DatabaseTest::TempFolder config;
    std::unique_ptr<MainDataProvider> facade;
};

} // namespace FacadeTest
