#include "Platform/Kit/Workspace.h"

#include "Platform/Core/NotificationCenter.h"

namespace Kit {

Workspace& Workspace::shared()
{
    static Workspace workspace;
    return workspace;
}

void Workspace::setAccessibilityDisplayShouldIncreaseContrast(bool increase)
{
    if (increase == _increaseContrast)
        return;
    _increaseContrast = increase;
    Platform::NotificationCenter::defaultCenter().post(AccessibilityDisplayOptionsDidChangeNotification, this);
}

} // namespace Kit
