// The classes the registry makes by name: where each sits in the class tree,
// and what an instance made with no arguments is like.

#include "Foundation/ContainerIdleUXDecorator.h"
#include "Foundation/ContainerUIDecorator.h"
#include "Foundation/ContainerUXDecorator.h"
#include "Foundation/FilteringDecorator.h"
#include "Foundation/XMLTree.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZFoundation;
using QuilloryTest::str;

TEST(RegisteredClasses, SuperclassesAndInstancesMadeByName)
{
    // A UX decorator made by name is unlocked and, locked, shows nothing.
    auto uxDecorator = [](Object* made) {
        auto* ux = dynamic_cast<ContainerUXDecorator*>(made);
        ASSERT_TRUE(ux);
        EXPECT_FALSE(ux->isLockedUX());
        ux->lockUX();
        EXPECT_EQ(ux->count(), 0u);
    };
    struct Case {
        const char* name;
        const char* superclass;
        std::function<void(Object*)> check;
    } cases[] = {
        {"XMLNode", nullptr, {}},
        {"XMLElement", "XMLNode", {}},
        {"XMLTree", "XMLNode", {}},
        {"ContainerUXDecorator", "ContainerDecorator", uxDecorator},
        {"ContainerIdleUXDecorator", "ContainerUXDecorator", uxDecorator},
        {"ContainerUIDecorator", "ContainerDecorator",
         [](Object* made) {
             auto* ui = dynamic_cast<ContainerUIDecorator*>(made);
             ASSERT_TRUE(ui);
             EXPECT_FALSE(ui->isLockedUI());
             ui->lockUI();
             EXPECT_EQ(ui->count(), 0u);
         }},
        {"FilteringDecorator", "ContainerDecorator",
         [](Object* made) {
             // Inert without a container, also with a query.
             auto* filtering = dynamic_cast<FilteringDecorator*>(made);
             ASSERT_TRUE(filtering);
             filtering->setQuery(str("x").get());
             EXPECT_EQ(filtering->count(), 0u);
             EXPECT_EQ(filtering->sectionsCount(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FoundationClass* cls = classNamed(c.name);
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->superclass(), c.superclass ? classNamed(c.superclass) : nullptr);
        if (c.superclass) {
            EXPECT_NE(cls->superclass(), nullptr);
        }
        if (c.check) {
            auto made = adopt(cls->newInstance());
            c.check(made.get());
        }
    }
}
