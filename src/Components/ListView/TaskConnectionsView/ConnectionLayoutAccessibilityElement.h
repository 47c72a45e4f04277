#pragma once
// The accessibility element of one drawn link: identifier "Connection",
// its frame the right-most 8 points of the link's hit outline on screen
// while its parent is the link lanes view and the link still exists.

#include "Platform/Kit/AccessibilityElement.h"

#include <memory>

class ConnectionLayout;

class ConnectionLayoutAccessibilityElement : public Kit::AccessibilityElement {
public:
    static constexpr double frameWidth = 8;

    std::weak_ptr<ConnectionLayout> layout;

    std::u16string accessibilityIdentifier() const override { return u"Connection"; }
    Kit::Rect accessibilityFrame() const override;
    // The frame follows the link; focus is never taken.
    void setAccessibilityFrame(const Kit::Rect&) override {}
    bool isAccessibilityFocused() const override { return false; }
    void setAccessibilityFocused(bool) override {}
};
