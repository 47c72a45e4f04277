/*
 * Shows a copy of the card a link is being dragged from, in a floating panel at the top or bottom
 * edge of another linking area. The source half owns panel and card and fits them to the task; the
 * area half borrows view and database from its parent and places the panel on each update until it
 * is deactivated.
 */
#include "Components/TaskLinkingUI/OverlayLinkingArea.h"

#include "Components/TaskLinkingUI/LinkingDragController.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/Window.h"

#include <cmath>

using Kit::Rect;

namespace {
// A panel that only shows the copy.
class OverlayPanel : public Kit::FloatingLayer {
public:
    bool canBecomeKeyLayer() const override { return false; }
};
} // namespace

OverlayLinkingSource::OverlayLinkingSource()
    : _panel(ZFoundation::adopt(new OverlayPanel())),
      _contentVC(ZFoundation::adopt(new GraphVertexViewController()))
{
    Kit::View* card = _contentVC->view();
    card->setFrame({0, 0, 272, defaultHeight});
    // The copy offers no adding of tasks; the line starts at its own knob.
    _contentVC->buttonAdd()->removeFromSuperview();
    _linkerOutlet = _contentVC->linkerOutlet();
    _panel->setContentView(card);
    _panel->setFrame({0, 0, 272, defaultHeight});
}

OverlayLinkingSource::~OverlayLinkingSource()
{
    _panel->orderOut();
}

void OverlayLinkingSource::showTask(TaskWrapper* task)
{
    // An unchanged task skips the layout work on repeated updates; a null one leaves the previous
    // copy as it was.
    if (!task || task == _contentVC->task())
        return;
    _contentVC->setTask(task);
    _linkerOutlet->setTaskID(task->objectID());
    // The card's view around its box, with the room for outline and shadow.
    Kit::Size size = GraphVertexViewController::optimalSize(task);
    double height = size.height > 0 ? GraphVertexViewController::viewFrameForLayoutFrame({{0, 0}, size}).height()
                                    : defaultHeight;
    // Only the height follows the task; updateOverlay() sets the position afterwards.
    Rect frame = _panel->frame();
    _panel->setFrame({frame.minX(), frame.minY(), frame.width(), height});
    // Laid out at once, so that sourceRect() finds the knob at its new place.
    _contentVC->view()->layoutSubtreeIfNeeded();
}

Kit::View* OverlayLinkingSource::linkingSourceView() const
{
    return _panel->contentView();
}

Rect OverlayLinkingSource::sourceRect() const
{
    // Given in the coordinates of the view that linkingSourceView() returns, so the two belong
    // together.
    return _linkerOutlet->convertRectToView(_linkerOutlet->bounds(), _panel->contentView());
}

OverlayLinkingArea::OverlayLinkingArea()
    : _source(std::make_unique<OverlayLinkingSource>()), _position(OverlayPosition::top)
{
}

void OverlayLinkingArea::setParent(LinkingArea* parent)
{
    _parent = parent;
    // The parent is not retained; its life token is kept beside the pointer to tell when it has
    // gone.
    _parentLife = parent ? parent->linkingAreaLife() : std::weak_ptr<const char>();
}

Kit::View* OverlayLinkingArea::linkingAreaView() const
{
    LinkingArea* p = parent();
    return p ? p->linkingAreaView() : nullptr;
}

DatabaseWrapper* OverlayLinkingArea::linkingDatabase() const
{
    LinkingArea* p = parent();
    return p ? p->linkingDatabase() : nullptr;
}

void OverlayLinkingArea::updateOverlay()
{
    DatabaseWrapper* database = linkingDatabase();
    // The task comes first because showing it can change the panel's height, which the placement
    // below reads.
    if (database)
        _source->showTask(database->taskWithID(LinkingDragController::shared().sourceTaskID()));
    Kit::View* view = linkingAreaView();
    Kit::Window* window = view ? view->window() : nullptr;
    if (!window)
        return;
    Rect r = view->convertRectToView(view->bounds(), nullptr);
    Kit::FloatingLayer* panel = _source->panel();
    Kit::Size size = panel->frame().size;
    // For a view 800 wide starting at x 100 the middle is 500 and a 272 wide panel starts at 364.
    // At the top, a view ending at y 700 puts a panel 90 high at 610.
    double x = r.midX() - std::round(size.width * 0.5);
    double y = _position == OverlayPosition::bottom ? r.minY() : r.maxY() - size.height;
    panel->setFrame({x, y, size.width, size.height});
    panel->orderFront(window);
}

void OverlayLinkingArea::deactivateLinkingArea()
{
    // The card keeps its task, so a later update for the same one only has to place the panel
    // again.
    _source->panel()->orderOut();
}
