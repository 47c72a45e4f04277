#pragma once
// The one controller of link drags. A knob's request makes the view
// controller around it call startLinkingDrag; the drag carries a Link and no
// drag image: a link window stretched between the dragged task's knob and
// the pointer draws the line instead. The stack of linking areas says where
// the line starts: the area the drag runs in and, while the dragged task is
// scrolled out of sight, the overlay with a copy of the task above it. The
// begin and end of every drag are posted (the knobs' tracking notifications).

#include "Components/TaskLinkingUI/LinkWindow.h"
#include "Components/TaskLinkingUI/LinkingArea.h"
#include "Platform/Kit/Dragging.h"
#include "Platform/Kit/Event.h"

#include <memory>
#include <optional>
#include <vector>

enum class OverlayPosition { top, bottom };
class OverlayLinkingArea;

class LinkingDragController : public Kit::DraggingSource {
public:
    static LinkingDragController& shared();

    int64_t sourceTaskID() const { return _sourceTaskID; }
    bool hasDraggingSession() const { return _draggingSession; }

    // Bottom first; areas that went are left out.
    std::vector<LinkingArea*> areas() const;
    // Deactivates every old area (first to last), stores, activates every new
    // one, and re-frames the link window when the stack is not empty.
    void setAreas(const std::vector<LinkingArea*>& areas);

    // Starts the drag of a link from the task out of `view` (its knob); false
    // when no drag could begin.
    bool startLinkingDrag(int64_t taskID, LinkingArea* area, Kit::View* view, const Kit::Event& event);
    // Hands the drag to another area unless the top one is not replaceable.
    void pushArea(LinkingArea* area);
    void showOverlayArea(OverlayPosition position);
    void hideOverlayArea();
    OverlayLinkingArea& overlayArea();

    struct WindowFrame {
        Kit::Rect frame;
        LinkDirection direction;
    };
    // The link window for the line from `source` to `pointer` (screen
    // coordinates, y up): their box grown by 5 points on every side.
    static WindowFrame draggingWindowFrame(Kit::Point source, Kit::Point pointer);
    // The centre of the top area's source on screen; none without one in a window.
    std::optional<Kit::Point> sourcePoint() const;
    LinkWindow* draggingWindow() const { return _draggingWindow.get(); }
    LinkContentView* draggingWindowContentView() const { return _draggingWindowContentView.get(); }
    Kit::Point currentScreenPoint() const { return _currentScreenPoint; }

    uint32_t draggingSourceOperationMask() const override { return Kit::DragOperation::Private; }
    void draggingSessionWillBegin(Kit::Point screenPoint) override;
    void draggingSessionMoved(Kit::Point screenPoint) override;
    void draggingSessionEnded(Kit::Point screenPoint, uint32_t operation) override;

private:
    LinkingDragController() = default;
    struct Entry {
        LinkingArea* area;
        std::weak_ptr<const char> life;
    };
    LinkingArea* topArea() const;
    void updateDraggingWindow();
    Kit::Window* sourceWindow() const;

    bool _draggingSession = false;
    int64_t _sourceTaskID = 0;
    std::vector<Entry> _areas;
    std::unique_ptr<OverlayLinkingArea> _overlayArea;
    ZFoundation::ObjPtr<LinkWindow> _draggingWindow;
    ZFoundation::ObjPtr<LinkContentView> _draggingWindowContentView;
    Kit::Point _currentScreenPoint;
};
