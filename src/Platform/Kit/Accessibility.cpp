/*
 * Hands a view's announcement to one process-wide observer, then turns it into Qt accessibility
 * events.
 */
#include "Platform/Kit/Accessibility.h"

#include "Platform/Kit/View.h"
#include "Platform/Kit/ViewAccessible.h"

#include <QCoreApplication>

namespace Kit {

namespace {
std::function<void(View*, AccessibilityNotification)> s_observer;
}

void setAccessibilityObserver(std::function<void(View*, AccessibilityNotification)> observer) {
    s_observer = std::move(observer);
}

void postAccessibilityNotification(View* view, AccessibilityNotification notification) {
    // With no view or no application object the announcement is dropped here, before the observer
    // is reached.
    if (!view || !QCoreApplication::instance()) return;
    if (s_observer) s_observer(view, notification);
    switch (notification) {
    case AccessibilityNotification::ValueChanged: {
        ViewAccessible* element = view->accessible();
        QVariant value;
        // A view that has no value sends an invalid QVariant.
        if (auto v = view->accessibilityValue()) value = QString::fromStdU16String(v->description());
        // The state event names which state changed, not its new setting, so checked is true here
        // even when the box was just cleared.
        if (view->accessibilityRole() == AccessibilityRole::CheckBox) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent stateEvent(element, changed);
            QAccessible::updateAccessibility(&stateEvent);
        }
        QAccessibleValueChangeEvent valueEvent(element, value);
        QAccessible::updateAccessibility(&valueEvent);
        break;
    }
    }
}

} // namespace Kit
