// Drops: the view under the pointer that registered the type hears the drag
// enter, leave and drop; data with our private types dropped from another
// process (no session of ours) is refused before any view hears of it; a
// session tells its source of the moves over our windows and of its end.
#include "Platform/Kit/Dragging.h"
#include "Platform/Kit/Pasteboard.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using Kit::Point;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Writes the drag calls it gets to a shared log under its own name, so that the order across
// several views can be checked. The answer given to the constructor is the operation it offers on
// entry: None makes it refuse a drag that it still hears about.
class DropLogView : public Kit::View, public Kit::DraggingDestination {
public:
    DropLogView(std::string name, const Kit::Rect& frame, std::vector<std::string>* log, uint32_t answer)
        : View(frame), _name(std::move(name)), _log(log), _answer(answer)
    {
        registerForDraggedTypes({"com.zirt.Link"});
    }
    uint32_t draggingEntered(const Kit::DraggingInfo& info) override
    {
        _log->push_back(_name + " entered" + (info.isFromThisProcess() ? "" : " from elsewhere"));
        return _answer;
    }
    void draggingExited(const Kit::DraggingInfo*) override { _log->push_back(_name + " exited"); }
    bool performDragOperation(const Kit::DraggingInfo& info) override
    {
        // Reads the payload back from the dragging pasteboard, so the log also shows whether the
        // data arrived.
        _log->push_back(_name + " drop " + info.draggingPasteboard().dataForType("com.zirt.Link").value_or("none"));
        return true;
    }

private:
    std::string _name;
    std::vector<std::string>* _log;
    uint32_t _answer;
};

struct OneItem : Platform::PasteboardWriting {
    std::vector<std::string> writableTypes() const override { return {"com.zirt.Link"}; }
    std::optional<std::string> pasteboardPropertyListForType(std::string_view) const override { return "payload"; }
};

struct SourceLog : Kit::DraggingSource {
    // Has to be set before a session starts, because the methods below use it without a check.
    std::vector<std::string>* log;
    uint32_t draggingSourceOperationMask() const override { return Kit::DragOperation::Private; }
    void draggingSessionWillBegin(Point) override { log->push_back("begin"); }
    void draggingSessionMoved(Point) override { log->push_back("moved"); }
    void draggingSessionEnded(Point, uint32_t operation) override
    {
        log->push_back("ended " + std::to_string(operation));
    }
};

// Two views side by side, both registered for the type, where the left one accepts and the right
// one refuses. The log is declared before them because they are given its address.
struct DropScene {
    QuilloryTest::VirtualMainLoop time;
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 400, 300});
    std::vector<std::string> log;
    ObjPtr<DropLogView> left = adopt(new DropLogView("left", {0, 0, 200, 300}, &log, Kit::DragOperation::Private));
    ObjPtr<DropLogView> right = adopt(new DropLogView("right", {200, 0, 200, 300}, &log, Kit::DragOperation::None));
    // Not registered for any type, so a drag over it has to be passed up to the left view around
    // it.
    ObjPtr<Kit::View> inside = adopt(new Kit::View({20, 20, 50, 50}));
    DropScene()
    {
        window->contentView()->addSubview(left.get());
        window->contentView()->addSubview(right.get());
        left->addSubview(inside.get());
    }
    // The driver is shared by all sessions and captures locals of the test by reference, so it
    // must not outlast them.
    ~DropScene() { Kit::DraggingSession::setDriverForTesting(nullptr); }
    // Delivers a Qt event straight to the window's host widget and returns whether the drop would
    // be taken. The event must be both accepted and left with an action other than ignore.
    template <class E>
    bool send(Point at, const QMimeData* data)
    {
        E event(KitTest::qtPoint(window.get(), at), Qt::LinkAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->host(), &event);
        return event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
    }
};

} // namespace

TEST(Dragging, OurOwnDragReachesTheViewsThatTakeItsType)
{
    DropScene scene;
    SourceLog source;
    source.log = &scene.log;
    std::vector<bool> accepted;
    // Takes the place of Qt's own drag loop, which would wait for a real pointer. It sends the
    // events a drag would cause, and the operation it returns is reported to the source as the
    // result.
    Kit::DraggingSession::setDriverForTesting([&](QDrag* drag) {
        const QMimeData* data = drag->mimeData();
        accepted.push_back(scene.send<QDragEnterEvent>({300, 100}, data)); // refused by the right view
        accepted.push_back(scene.send<QDragMoveEvent>({40, 40}, data));    // over a subview of the left one
        accepted.push_back(scene.send<QDropEvent>({40, 40}, data));
        return Kit::DragOperation::Private;
    });
    OneItem item;
    auto press = Kit::Event::mouseEvent(Kit::EventType::LeftMouseDragged, {40, 40}, 0, 0, scene.window.get(), 1, 1);
    ASSERT_TRUE(Kit::DraggingSession::begin(scene.inside.get(), item, &source, press));
    // The first session already counts before the main loop has run the drag.
    EXPECT_FALSE(Kit::DraggingSession::begin(scene.inside.get(), item, &source, press)); // one at a time
    scene.time.run(0.1);
    // The enter and move events each tell the source first and then the views; the drop adds no
    // move. Going from right to left, the old view hears its exit before the new one hears its
    // entry. The final 8 is the value the driver returned.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"begin", "moved", "right entered", "moved", "right exited",
                                                   "left entered", "left drop payload", "ended 8"}));
    EXPECT_EQ(accepted, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(Kit::DraggingSession::isRunning());
}

TEST(Dragging, PrivateTypesFromAnotherProcessAreRefused)
{
    DropScene scene;
    QMimeData foreign;
    foreign.setData("application/x-com.zirt.Link", "payload");
    // The left view at this point takes the type from our own drag, so only the lack of a session
    // explains the refusal.
    EXPECT_FALSE(scene.send<QDragEnterEvent>({40, 40}, &foreign));
    EXPECT_FALSE(scene.send<QDropEvent>({40, 40}, &foreign));
    EXPECT_TRUE(scene.log.empty());
}
