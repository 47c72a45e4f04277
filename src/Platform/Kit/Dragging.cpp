/*
 * Runs one drag at a time through Qt and reports its progress to the source. Beginning a session
 * only prepares the data and image and queues the rest on the main run loop, where Qt's blocking
 * drag loop runs. The shared session state links the two steps: it refuses a second drag and lets
 * a drop recognise this process's own data by pointer.
 */
#include "Platform/Kit/Dragging.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/Pasteboard.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/WindowHost.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

namespace Kit {

namespace {

struct SessionState {
    bool running = false;
    const QMimeData* data = nullptr;
    DraggingSession::Driver driver;
};

SessionState& session()
{
    static SessionState s;
    return s;
}

// Screen coordinates (y up from the primary screen's bottom) of a Qt global point.
Point screenPointFromGlobal(QPointF global)
{
    // Qt's y grows downward, so it is subtracted from the primary screen's bottom edge: with a
    // screen 1080 high at y 0, a global y of 100 becomes 980.
    QScreen* primary = QGuiApplication::primaryScreen();
    double base = primary ? primary->geometry().y() + primary->geometry().height() : 0;
    return {global.x(), base - global.y()};
}

// Reports the drag's moves over our windows to the source.
class DragMoveFilter : public QObject {
public:
    explicit DragMoveFilter(DraggingSource* source) : _source(source) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter) {
            auto* widget = qobject_cast<QWidget*>(watched);
            auto* drop = static_cast<QDropEvent*>(event);
            // The filter sits on the whole application, so events for other objects are passed
            // over; returning false below lets the host still handle the drag itself.
            if (widget && dynamic_cast<WindowHost*>(widget))
                _source->draggingSessionMoved(screenPointFromGlobal(widget->mapToGlobal(drop->position())));
        }
        return false;
    }

private:
    DraggingSource* _source;
};

} // namespace

// Five operation bits fold into three Qt actions, so the way back yields both bits of a pair:
// Private becomes the link action, which returns as Link and Private.
int qtDropActionsForOperations(uint32_t operations)
{
    int actions = 0;
    if (operations & DragOperation::Copy)
        actions |= Qt::CopyAction;
    if (operations & (DragOperation::Link | DragOperation::Private))
        actions |= Qt::LinkAction;
    if (operations & (DragOperation::Move | DragOperation::Generic))
        actions |= Qt::MoveAction;
    return actions;
}

uint32_t operationsForQtDropActions(int actions)
{
    uint32_t operations = 0;
    if (actions & Qt::CopyAction)
        operations |= DragOperation::Copy;
    if (actions & Qt::LinkAction)
        operations |= DragOperation::Link | DragOperation::Private;
    if (actions & Qt::MoveAction)
        operations |= DragOperation::Move | DragOperation::Generic;
    return operations;
}

bool DraggingSession::begin(View* view, const Platform::PasteboardWriting& item, DraggingSource* source,
                            const Event& event, const Image* image, Point grab)
{
    Window* window = view ? view->window() : nullptr;
    if (!window || !source || session().running)
        return false;
    // Set before the work is queued, so a second call in the same turn is already refused.
    session().running = true;
    QMimeData* data = Pasteboard::mimeDataForObject(item);
    Point start = window->convertPointToScreen(event.locationInWindow());
    window->endMousePressForDrag();
    // The window may close before the queued block runs; the guarded pointer then reads null.
    QPointer<QWidget> host = window->host();
    QPixmap pixmap;
    if (image && !image->bitmaps().empty()) {
        const QImage& bitmap = image->bitmaps().back();
        pixmap = QPixmap::fromImage(bitmap);
        // Pixels per point: a bitmap 64 pixels wide for an image 32 points wide gives 2, so the
        // drag shows it at its size in points.
        double scale = image->size().width > 0 ? bitmap.width() / image->size().width : 1;
        pixmap.setDevicePixelRatio(scale);
    }
    QPoint hotSpot(int(grab.x), int(grab.y));
    Platform::RunLoop::main()->perform([data, source, start, host, pixmap, hotSpot] {
        SessionState& s = session();
        if (!host) {
            // No QDrag has taken ownership of the data yet, so it is freed here. The source still
            // hears an end, without having heard a beginning.
            delete data;
            s.running = false;
            source->draggingSessionEnded(start, DragOperation::None);
            return;
        }
        auto* drag = new QDrag(host.data());
        drag->setMimeData(data);
        if (!pixmap.isNull()) {
            drag->setPixmap(pixmap);
            drag->setHotSpot(hotSpot);
        }
        // Recorded before the drag loop starts, since destinations may ask `isOwnData` while it
        // runs.
        s.data = data;
        source->draggingSessionWillBegin(start);
        DragMoveFilter filter(source);
        qApp->installEventFilter(&filter);
        uint32_t mask = source->draggingSourceOperationMask();
        // The mask strips the extra bit that the Qt round trip adds: with a mask of 8 (Private),
        // the link action returns as 10, and 10 & 8 is 8. A driver's answer is taken as it is.
        uint32_t operation = s.driver ? s.driver(drag)
                                      : operationsForQtDropActions(drag->exec(Qt::DropActions(qtDropActionsForOperations(mask)))) &
                                            mask;
        qApp->removeEventFilter(&filter);
        s.data = nullptr;
        // Cleared before the source hears the end, so it can begin another drag from that
        // callback.
        s.running = false;
        drag->deleteLater();
        source->draggingSessionEnded(screenPointFromGlobal(QCursor::pos()), operation);
    });
    return true;
}

bool DraggingSession::isRunning()
{
    return session().running;
}

bool DraggingSession::isOwnData(const void* mimeData)
{
    return mimeData && mimeData == session().data;
}

void DraggingSession::setDriverForTesting(Driver driver)
{
    session().driver = std::move(driver);
}

} // namespace Kit
