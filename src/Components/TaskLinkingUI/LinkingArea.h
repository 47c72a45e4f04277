#pragma once
// The places a link drag runs in and starts from. A linking area is a view
// controller in which a link drag runs (the graph, the list, the search
// results) or the overlay over one of them; its linking source shows the
// dragged task's knob, whose centre is the start of the link line.

#include "Platform/Kit/Geometry.h"

#include <memory>

class DatabaseWrapper;

namespace Kit {
class View;
}

class LinkingSource {
public:
    virtual ~LinkingSource() = default;
    // The view `sourceRect` is given in.
    virtual Kit::View* linkingSourceView() const = 0;
    // The knob's bounds in that view.
    virtual Kit::Rect sourceRect() const = 0;
};

class LinkingArea {
public:
    virtual ~LinkingArea() = default;
    virtual Kit::View* linkingAreaView() const = 0;
    // The source that shows the drag controller's source task; null when none does.
    virtual LinkingSource* linkingSource() = 0;
    virtual DatabaseWrapper* linkingDatabase() const = 0;
    // Whether a push may replace the stack while this area is on top.
    virtual bool isReplaceable() const = 0;
    // Called on every area of the stack after each change of it, and before.
    virtual void activateLinkingArea() {}
    virtual void deactivateLinkingArea() {}

    // The controller keeps areas without owning them and forgets those that went.
    std::weak_ptr<const char> linkingAreaLife() const { return _life; }

private:
    std::shared_ptr<const char> _life = std::make_shared<const char>(0);
};
