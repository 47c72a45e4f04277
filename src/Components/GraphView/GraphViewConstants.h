#pragma once
// Metrics, colours, fonts and the animation curve of the graph canvas: the
// task cards and their editor, the links, the section headers, the margins
// between groups and the invert-link button. Made once on first use; later
// reads answer the same object, and the colours shared with other holders
// are those holders' objects.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/TimingFunction.h"

class GraphViewConstants {
public:
    GraphViewConstants() = delete;

    static constexpr double vertexWidth = 260;
    static constexpr double vertexCornerRadius = 6;
    static constexpr double vertexContentInsetTop = 4;
    static constexpr double vertexContentInsetLeft = 6;
    static constexpr double vertexContentInsetBottom = 13;
    static constexpr double vertexContentInsetRight = 6;
    static constexpr double editorContentInsetTop = 14;
    static constexpr double editorContentInsetLeft = 14;
    static constexpr double editorContentInsetBottom = 25;
    static constexpr double editorContentInsetRight = 14;
    static constexpr double normalStrokeWidth = 0;
    static constexpr double selectedStrokeWidth = 2;
    static constexpr double semiselectedStrokeWidth = 2;
    static constexpr double linkingStrokeWidth = 2;
    static constexpr double vertexVerticalMargin = 16;
    static constexpr double horizontalMargin = 25;
    static constexpr double bottomMargin = 55;
    static constexpr double groupSpacing = 75;
    static constexpr double titleFontSize = 14;
    static constexpr Kit::Size vertexShadowOffset{0, 2};
    static constexpr Kit::Size editorShadowOffset{0, 4};

    static const Kit::Color& invertButtonColor();
    static const Kit::Color& invertButtonHighlightedColor();
    static const Kit::Color& invertButtonStrokeColor();
    // The invert-link button's picture, shared with the list's link lanes.
    static ZFoundation::ObjPtr<Kit::Image> invertEdgeIcon();
    // Tiled behind the graph tab; null when the image is missing.
    static Kit::Image* backgroundPatternImage(); // "graph-view-pattern"
    static const Kit::Color& vertexBackgroundColor(); // "graph-view-vertex-background-normal"
    static const Kit::Color& editorBackgroundColor(); // "graph-view-vertex-background-selected"
    static const Kit::Color& selectedStrokeColor();   // GlobalConstants::selectionNormalColor
    static const Kit::Color& semiselectedStrokeColor();
    static const Kit::Color& normalStrokeColor();
    static const Kit::Color& edgeNormalColor();       // "edge-normal"
    static const Kit::Color& edgeSelectedColor();
    static const Kit::Color& edgeSemiselectedColor(); // GlobalConstants::selectionNormalColor
    static const Kit::Color& edgeHighlightedColor();  // "graph-view-edge-highlighted"
    static const Kit::Color& edgeIssueColor();        // "graph-view-edge-stroke-issue"
    static const Kit::Color& sectionHeaderBackgroundColor(); // TaskListViewConstants::backgroundColor
    // The selection colour pressed: saturation up by 0.25, brightness down by 0.25.
    static const Kit::Color& addButtonPressedColor();
    static const Kit::Color& addButtonHighlightedColor(); // semiselectedStrokeColor
    static const Kit::Font& titleFont(); // system, titleFontSize, medium
    static const Kit::Font& notesFont(); // system, the regular size, regular
    static const Kit::Color& vertexShadowColor();
    static const Kit::Color& editorShadowColor();
    static const Kit::TimingFunction& timingFunction(); // ease out
};
