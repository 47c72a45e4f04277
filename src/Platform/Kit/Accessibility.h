#pragma once
// What a view tells assistive technology about itself, and the
// announcements it makes. Qt's accessibility layer carries both out.

#include <functional>

namespace Kit {

class View;

enum class AccessibilityRole { None, Group, Button, CheckBox, TextField, StaticText, RadioGroup, RadioButton, Toolbar,
                               ValueIndicator };

enum class AccessibilityNotification { ValueChanged };

// Tells assistive technology that something about the view changed. Qt
// drops the announcement while no assistive technology listens.
void postAccessibilityNotification(View* view, AccessibilityNotification notification);

// Also hands every announcement to `observer` (none: pass null), whether or
// not assistive technology listens; for diagnostics and tests.
void setAccessibilityObserver(std::function<void(View*, AccessibilityNotification)> observer);

} // namespace Kit
