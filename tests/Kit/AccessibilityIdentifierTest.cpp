/*
 * Checks which accessibility elements a window offers through Qt and which identifier each one
 * reports. The tests build small view trees, ask Qt for the interface of the window's host widget
 * and walk its children, so they see what an assistive tool would see. Identifiers are read
 * through the identifierText text role, apart from the label, which is the element's name. One
 * test covers plain subviews, the other a floating layer ordered in front of the window and out
 * again.
 */
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/ViewAccessible.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// The role makes the view an element of its own, and the fixed label lets the tests tell name and
// identifier apart.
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
    // The plain group adds no level of its own, so the count is 2 and not 1. This is an assertion
    // because the children are dereferenced below.
    ASSERT_EQ(windowElement->childCount(), 2);
    QAccessibleInterface* first = windowElement->child(0);
    EXPECT_EQ(first->text(identifierText), "ButtonAddTask");
    EXPECT_EQ(first->text(QAccessible::Name), "Add") << "the label stays the name";
    // A view without an identifier reports an empty text and does not fall back to its label.
    EXPECT_EQ(windowElement->child(1)->text(identifierText), "");

    // A later change is read at once: the element asks the view.
    named->setAccessibilityIdentifier(u"ButtonAddSubtask");
    EXPECT_EQ(first->text(identifierText), "ButtonAddSubtask");
}

TEST(AccessibilityIdentifier, FloatingLayersElementsFollowTheContents)
{
    ObjPtr<Window> window = KitTest::shownWindow({100, 100, 200, 100});
    auto below = adopt(new ButtonLike({10, 10, 40, 20}));
    below->setAccessibilityIdentifier(u"ButtonBelow");
    window->contentView()->addSubview(below.get());
    auto layer = adopt(new FloatingLayer({0, 0, 100, 60}));
    auto picker = adopt(new ButtonLike({5, 5, 40, 20}));
    picker->setAccessibilityIdentifier(u"ButtonInPicker");
    layer->contentView()->addSubview(picker.get());
    layer->orderFront(window.get());

    QAccessibleInterface* windowElement = QAccessible::queryAccessibleInterface(window->host());
    ASSERT_EQ(windowElement->childCount(), 2);
    // The layer's button comes after the window's own content and has the window element as its
    // parent, with no element for the layer in between.
    EXPECT_EQ(windowElement->child(1)->text(identifierText), "ButtonInPicker");
    EXPECT_EQ(windowElement->child(1)->parent(), windowElement);
    // At the point where both lie, the layer's element is the one on top.
    QPoint global = window->host()->mapToGlobal(KitTest::qtPoint(window.get(), {20, 15}));
    // childAt expects screen coordinates, hence the mapping above. The point (20, 15) lies in both
    // button rectangles, x 10 to 50 and 5 to 45, so only the stacking order decides the hit.
    QAccessibleInterface* hit = windowElement->childAt(global.x(), global.y());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text(identifierText), "ButtonInPicker");

    layer->orderOut();
    // The count is asked of the same interface again, so the children are worked out anew once the
    // layer is gone; the button below remains.
    EXPECT_EQ(windowElement->childCount(), 1);
}
