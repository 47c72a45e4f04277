#pragma once
// An accessible object that is not a view (a drawn link, a region of a
// view): its parent view lists it among its accessibility children and
// sets its selected state; the element answers its frame and identifier.
// A parent view that answers it from accessibilityChildElements shows it to
// Qt's accessibility layer, with its role, label, value and custom actions.

#include "Platform/Kit/Accessibility.h"
#include "Platform/Kit/Geometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAccessibleInterface;

namespace Kit {

class View;

class AccessibilityElement {
public:
    struct CustomAction {
        std::u16string name;
        // Answers whether the action was carried out.
        std::function<bool()> handler;
    };

    AccessibilityElement() = default;
    AccessibilityElement(const AccessibilityElement&) = delete;
    AccessibilityElement& operator=(const AccessibilityElement&) = delete;
    virtual ~AccessibilityElement();

    // Borrowed: the view that lists the element; it outlives its elements.
    View* accessibilityParent() const { return _parent; }
    void setAccessibilityParent(View* parent) { _parent = parent; }

    virtual std::u16string accessibilityIdentifier() const { return {}; }
    // In screen coordinates.
    virtual Rect accessibilityFrame() const { return _frame; }
    virtual void setAccessibilityFrame(const Rect& frame) { _frame = frame; }
    virtual bool isAccessibilityFocused() const { return _focused; }
    virtual void setAccessibilityFocused(bool focused) { _focused = focused; }
    bool isAccessibilitySelected() const { return _selected; }
    void setAccessibilitySelected(bool selected) { _selected = selected; }

    AccessibilityRole accessibilityRole() const { return _role; }
    void setAccessibilityRole(AccessibilityRole role) { _role = role; }
    const std::u16string& accessibilityLabel() const { return _label; }
    void setAccessibilityLabel(std::u16string label) { _label = std::move(label); }
    // The on or off value of a radio button or check box.
    bool accessibilityValue() const { return _value; }
    void setAccessibilityValue(bool value) { _value = value; }
    int accessibilityIndex() const { return _index; }
    void setAccessibilityIndex(int index) { _index = index; }
    // In the parent view's coordinates; where Qt's layer reads the place from.
    const Rect& accessibilityFrameInParentSpace() const { return _frameInParent; }
    void setAccessibilityFrameInParentSpace(const Rect& frame) { _frameInParent = frame; }
    // In screen coordinates.
    Point accessibilityActivationPoint() const { return _activationPoint; }
    void setAccessibilityActivationPoint(Point point) { _activationPoint = point; }
    const std::vector<CustomAction>& accessibilityCustomActions() const { return _customActions; }
    void setAccessibilityCustomActions(std::vector<CustomAction> actions) { _customActions = std::move(actions); }
    // Runs the first custom action of that name; false when there is none.
    bool performCustomAction(std::u16string_view name);

    // Qt's view of the element, made on first use.
    QAccessibleInterface* accessible();

private:
    View* _parent = nullptr;
    AccessibilityRole _role = AccessibilityRole::None;
    std::u16string _label;
    bool _value = false;
    int _index = 0;
    Rect _frameInParent;
    Point _activationPoint;
    std::vector<CustomAction> _customActions;
    QAccessibleInterface* _accessible = nullptr;
    Rect _frame;
    bool _focused = false;
    bool _selected = false;
};

// A rectangle of the view in screen coordinates: through the view's window
// when it has one, else in the coordinates of its topmost ancestor.
Rect accessibilityFrameInView(const View& view, const Rect& rect);

} // namespace Kit
