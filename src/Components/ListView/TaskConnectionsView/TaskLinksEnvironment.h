#pragma once
// The surface a link lanes model serves (the lanes view beside the task
// table, the list printout): what the model asks of it and tells it.

#include "Components/ListView/TaskConnectionsView/ConnectionLayout.h"
#include "Platform/Kit/Geometry.h"

#include <cstdint>

class TaskLinksEnvironment {
public:
    virtual ~TaskLinksEnvironment() = default;

    // After every change of the links, and once more at the end of a reload.
    virtual void updateInvertButton() = 0;
    // After every change of the links.
    virtual void setNeedsRedraw() = 0;
    // The model reads the selected link, rebinds it to a new object or
    // clears it; the hovered link it only clears.
    virtual ConnectionLayoutRef selectedConnection() const = 0;
    virtual void setSelectedConnection(ConnectionLayoutRef link) = 0;
    virtual ConnectionLayoutRef highlightedConnection() const = 0;
    virtual void setHighlightedConnection(ConnectionLayoutRef link) = 0;
    // The row's frame in the surface's flipped coordinates (y grows
    // downwards); only its top and height are used.
    virtual Kit::Rect frameOfRow(int64_t row) const = 0;
};
