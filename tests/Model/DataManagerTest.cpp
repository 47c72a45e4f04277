// Opening the task model.

#include "support/TaskModelSupport.h"

namespace TaskModelTest {

using DataManagerTest = TaskModelFixture;

TEST_F(DataManagerTest, ResolvesTheSevenEntitiesAndTheirRowClasses)
{
    for (ZDatabase::Entity* entity : {DataManager::taskEntity(), DataManager::edgeEntity(), DataManager::tagLinkEntity(),
                                      DataManager::tagEntity(), DataManager::listEntity(), DataManager::delegateEntity(),
                                      DataManager::locationEntity()})
        EXPECT_NE(entity, nullptr);
    Task* t = task("first");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->taskRow(), nullptr);
    EXPECT_NE(create<TaskList>(DataManager::listEntity()), nullptr);
    EXPECT_NE(create<Tag>(DataManager::tagEntity()), nullptr);
    EXPECT_NE(create<Delegate>(DataManager::delegateEntity()), nullptr);
    EXPECT_NE(create<Location>(DataManager::locationEntity()), nullptr);
    ASSERT_TRUE(commit());
    reopen();
    ASSERT_EQ(pool()->vertexCount(), 1u);
    Task* loaded = pool()->taskWithID(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->title()->utf8(), "first");
}

} // namespace TaskModelTest
