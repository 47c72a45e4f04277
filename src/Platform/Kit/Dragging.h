#pragma once
// Drag and drop between views, over Qt's drag and drop. A source begins a
// session with one pasteboard item and hears where the drag goes and how
// it ended; views that registered for a dragged type and are destinations
// hear the drag enter, move over, leave and drop. A drag whose data carries
// any of our private type names is offered only to destinations when it
// comes from a session of this process; from elsewhere it is refused.

#include "Platform/Core/PasteboardItem.h"
#include "Platform/Kit/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>

class QDrag;

namespace Kit {

class Event;
class Image;
class View;

// The platform's operation bits; Private is carried as Qt's link action.
namespace DragOperation {
constexpr uint32_t None = 0;
constexpr uint32_t Copy = 1;
constexpr uint32_t Link = 2;
constexpr uint32_t Generic = 4;
constexpr uint32_t Private = 8;
constexpr uint32_t Move = 16;
} // namespace DragOperation

class DraggingInfo {
public:
    DraggingInfo(const Platform::PasteboardReading& pasteboard, Point locationInWindow, uint32_t sourceMask,
                 bool fromThisProcess)
        : _pasteboard(pasteboard), _location(locationInWindow), _mask(sourceMask), _fromThisProcess(fromThisProcess)
    {
    }
    const Platform::PasteboardReading& draggingPasteboard() const { return _pasteboard; }
    Point draggingLocation() const { return _location; }
    uint32_t draggingSourceOperationMask() const { return _mask; }
    bool isFromThisProcess() const { return _fromThisProcess; }

private:
    const Platform::PasteboardReading& _pasteboard;
    Point _location;
    uint32_t _mask;
    bool _fromThisProcess;
};

// Implemented by views that register dragged types.
class DraggingDestination {
public:
    virtual ~DraggingDestination() = default;
    // The operation the drop would make; None refuses it.
    virtual uint32_t draggingEntered(const DraggingInfo& info) = 0;
    // A move over the same view: a new answer, or none to keep the last.
    virtual std::optional<uint32_t> draggingUpdated(const DraggingInfo& info) { return std::nullopt; }
    virtual void draggingExited(const DraggingInfo* info) {}
    virtual bool performDragOperation(const DraggingInfo& info) = 0;
};

class DraggingSource {
public:
    virtual ~DraggingSource() = default;
    virtual uint32_t draggingSourceOperationMask() const = 0;
    // Points in screen coordinates (y up).
    virtual void draggingSessionWillBegin(Point screenPoint) {}
    virtual void draggingSessionMoved(Point screenPoint) {}
    virtual void draggingSessionEnded(Point screenPoint, uint32_t operation) {}
};

class DraggingSession {
public:
    // Starts the drag of `item` from the view on the event loop's next turn
    // (Qt's drag runs a loop of its own). The source must outlive the drag.
    // The press that led here ends: the view hears no release. False when
    // the view is in no window or a drag runs already.
    // With an image, the drag shows it under the pointer, `grab` being the
    // point of the image (in points from its top left) the pointer holds.
    static bool begin(View* view, const Platform::PasteboardWriting& item, DraggingSource* source,
                      const Event& event, const Image* image = nullptr, Point grab = {});
    static bool isRunning();
    // Whether a drop's data is that of the session running in this process.
    static bool isOwnData(const void* mimeData);

    // Tests replace Qt's drag loop: the driver gets the drag and answers the
    // operation made (DragOperation bits).
    using Driver = std::function<uint32_t(QDrag* drag)>;
    static void setDriverForTesting(Driver driver);
};

// The Qt drop actions of operation bits, and back.
int qtDropActionsForOperations(uint32_t operations);
uint32_t operationsForQtDropActions(int actions);

} // namespace Kit
