#pragma once
// What the title bar and the split view controller ask of the content
// below the title bar: whether the shown containers can hide completed
// tasks, the completion mode (0 all tasks, -1 incomplete only, 1 complete
// only), and a printout of what it shows.

#include "Foundation/Object.h"

#include <cstdint>

namespace Kit {
class View;
}

class ContentViewController {
public:
    virtual ~ContentViewController() = default;
    virtual bool supportsCompletionControl() const = 0;
    virtual int64_t completionControlMode() const = 0;
    virtual void setCompletionControlMode(int64_t mode) = 0;
    // A new printout of the current view; null when there is nothing to print.
    virtual ZFoundation::ObjPtr<Kit::View> viewToPrint() = 0;
};
