#pragma once
// The imaginary-edges decorator over a task graph. The imaginary edges
// follow the links of the whole graph and the tasks shown; what is shown
// changes only with a structure change below, which recomputes as before.
// So a commit requests a recomputation only when it changed a link or
// inserted or deleted a task (the whole graph's edges and vertices); any
// other commit would compute the same edges and announce nothing. Keeps the decorator's class: descriptions and class
// tests see the decorator it refines.

#include "Graph/ImaginaryEdgesGraphContainerDecorator.h"

class TaskGraphImaginaryEdgesDecorator : public ZDatabase::ImaginaryEdgesGraphContainerDecorator {
public:
    // The did-commit handler.
    void postChangeNotification() override;
};
