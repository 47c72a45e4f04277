#include "Components/ListView/TaskConnectionsView/ConnectionLayoutAccessibilityElement.h"

#include "Components/ListView/TaskConnectionsView/ConnectionLayout.h"
#include "Foundation/FoundationClass.h"
#include "Platform/Kit/View.h"

namespace {

// The lanes view is looked up by its class name, so that this element
// needs nothing of the view but its registration.
bool isTaskLinksView(const Kit::View* view)
{
    const ZFoundation::FoundationClass* lanesClass = ZFoundation::classNamed("TaskLinksView");
    return view && lanesClass && view->getClass()->isSubclassOf(lanesClass);
}

} // namespace

Kit::Rect ConnectionLayoutAccessibilityElement::accessibilityFrame() const
{
    Kit::View* parent = accessibilityParent();
    std::shared_ptr<ConnectionLayout> link = layout.lock();
    if (!isTaskLinksView(parent) || !link || !link->hitPath())
        return {};
    Kit::Rect frame = Kit::accessibilityFrameInView(*parent, link->hitPath()->bounds());
    return Kit::Rect{{frame.maxX() - frameWidth, frame.minY()}, {frameWidth, frame.height()}};
}
