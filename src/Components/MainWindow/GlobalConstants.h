#pragma once
// Colours, sizes and offsets shared across the interface. Every value is
// made once, on first use (safely from any thread), and later reads answer
// the same object. Named colours come from the asset catalogue.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Geometry.h"

#include <string_view>

class GlobalConstants {
public:
    GlobalConstants() = delete;

    static const Kit::Color& selectionNormalColor();   // "selection-normal"
    static const Kit::Color& selectionInactiveColor(); // "selection-inactive"
    static const Kit::Color& linkColor();              // "link"
    static const Kit::Color& placeholderTextColor();   // "text-placeholder"
    static const Kit::Color& overduePlaceholderTextColor(); // "text-placeholder-overdue"
    static const Kit::Color& overdueTextColor();       // "text-overdue"
    static const Kit::Color& completedTextColor();     // "text-completed"
    static const Kit::Color& disabledControlColor();   // "control-disabled"
    static const Kit::Color& addButtonColor();         // "add-normal"
    static const Kit::Color& pickerBackgroundColor();  // "picker-background"
    // The 2-point outline of buttons in increased-contrast mode, active and not.
    static const Kit::Color& highContrastActiveStrokeColor();
    static const Kit::Color& highContrastInactiveStrokeColor();

    static constexpr double minimumContentWidth = 640;
    static constexpr double minimumContentHeight = 480;
    // Of the floating editors (pickers, date picker) from their host view.
    static constexpr Kit::Point overlayEditorOffset{-5, -3};

    // The catalogue's colour of that name; a loud magenta when the catalogue
    // lacks it, so a missing asset shows at once.
    static Kit::Color namedColor(std::string_view name);
};
