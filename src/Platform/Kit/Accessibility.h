#pragma once
// What a view tells assistive technology about itself, and the
// announcements it makes. Qt's accessibility layer carries both out.

namespace Kit {

class View;

enum class AccessibilityRole { None, Group, Button, CheckBox };

enum class AccessibilityNotification { ValueChanged };

// Tells assistive technology that something about the view changed.
void postAccessibilityNotification(View* view, AccessibilityNotification notification);

} // namespace Kit
