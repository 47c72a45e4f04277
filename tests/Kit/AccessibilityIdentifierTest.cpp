#include "Platform/Kit/ViewAccessible.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

class ButtonLike : public View {
public:
    using View::View;
    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::Button; }
    std::u16string accessibilityLabel() const override { return u"Add"; }
};

} // namespace

TEST(AccessibilityIdentifier, ReachesAssistiveToolsThroughTheWindowsElements)
{
    ObjPtr<Window> window = KitTest::shownWindow({100, 100, 200, 100});
    auto group = adopt(new View({0, 0, 200, 100})); // not an element: its buttons are the window's children
    auto named = adopt(new ButtonLike({10, 10, 40, 20}));
    auto unnamed = adopt(new ButtonLike({60, 10, 40, 20}));
    named->setAccessibilityIdentifier(u"ButtonAddTask");
    group->addSubview(named.get());
    group->addSubview(unnamed.get());
    window->contentView()->addSubview(group.get());

    QAccessibleInterface* windowElement = QAccessible::queryAccessibleInterface(window->host());
    ASSERT_NE(windowElement, nullptr);
    ASSERT_EQ(windowElement->childCount(), 2);
    QAccessibleInterface* first = windowElement->child(0);
    EXPECT_EQ(first->text(identifierText), "ButtonAddTask");
    EXPECT_EQ(first->text(QAccessible::Name), "Add") << "the label stays the name";
    EXPECT_EQ(windowElement->child(1)->text(identifierText), "");

    // A later change is read at once: the element asks the view.
    named->setAccessibilityIdentifier(u"ButtonAddSubtask");
    EXPECT_EQ(first->text(identifierText), "ButtonAddSubtask");
}
