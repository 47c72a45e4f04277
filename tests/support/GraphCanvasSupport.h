#pragma once
// Graph canvases for tests: a delegate that makes plain task cards, counts
// how often it made one for each task, notes the selections it hears of and
// ignores every request; a canvas
// that makes plain group views and section headers, sizes itself as the
// graph view does and places its cards without animation.

#include "Components/GraphView/GenericGraphView.h"
#include "Components/GraphView/GraphSectionHeaderView.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/GraphView/GraphViewDelegate.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Platform/Kit/ScrollView.h"

#include <algorithm>
#include <map>
#include <vector>

namespace GraphCanvasTest {

class CardMakingDelegate : public GraphViewDelegate {
public:
    GenericGraphVertexEditingViewController* makeEditingViewController(GenericGraphView*, TaskWrapper*) override
    {
        return nullptr;
    }
    void didAddEditingViewController(GenericGraphView*, GenericGraphVertexEditingViewController*) override {}
    void didSelectTask(GenericGraphView*, TaskWrapper* task) override { selections.push_back(task); }
    void didSelectEdge(GenericGraphView*, EdgeWrapper* edge) override { selections.push_back(edge); }
    void didClearSelection(GenericGraphView*) override { ++clears; }
    void deleteTask(GenericGraphView*, TaskWrapper*) override {}
    void deleteEdge(GenericGraphView*, EdgeWrapper*) override {}
    void invertEdge(GenericGraphView*, EdgeWrapper*) override {}
    void insertTask(GenericGraphView*, EdgeWrapper*) override {}
    void addTask(GenericGraphView*, ListWrapper*) override {}
    GenericGraphVertexViewController* makeVertexViewController(GenericGraphView*, TaskWrapper* task) override
    {
        ++made[task];
        ++madeInAll;
        return new GraphVertexViewController();
    }

    std::map<const TaskWrapper*, int> made;
    int madeInAll = 0;
    std::vector<const ModelObjectWrapper*> selections;
    int clears = 0;
};

// The canvas's size is its content size, at least the scroll view's room.
class PlacingCanvas : public GenericGraphView, public GraphViewFactory {
public:
    GenericGraphGroupView* makeGroupView(const std::shared_ptr<GraphLayoutGroup>& group) override
    {
        if (auto section = std::dynamic_pointer_cast<GraphLayoutGroupSection>(group))
            return new GraphSectionHeaderView(section, this);
        return new GraphGroupView(group, this);
    }
    void show(std::shared_ptr<GraphLayout> layout) { showLayout(std::move(layout)); }
    Kit::Size contentSize;
    // Results applied so far.
    int applied = 0;

protected:
    GraphViewFactory* graphViewFactory() override { return this; }
    void setContentSize(double width, double height) override
    {
        contentSize = {width, height};
        const Kit::Size room = scrollContentSize();
        setFrameSize({std::max(width, room.width), std::max(height, room.height)});
    }
    void updateVertexViews(bool) override { placeVertexViews(); }
    void updatePlaceholder() override { ++applied; }
};

// The canvas as the document of a scroll view with overlay scrollers.
struct ScrolledCanvas {
    ZFoundation::ObjPtr<Kit::ScrollView> scroll;
    ZFoundation::ObjPtr<PlacingCanvas> canvas;

    explicit ScrolledCanvas(Kit::Size visible)
    {
        scroll = ZFoundation::adopt(new Kit::ScrollView({{0, 0}, visible}));
        scroll->setScrollerStyle(Kit::ScrollerStyle::Overlay);
        scroll->setHasVerticalScroller(true);
        scroll->setHasHorizontalScroller(true);
        canvas = ZFoundation::adopt(new PlacingCanvas());
        scroll->setDocumentView(canvas.get());
        scroll->tile();
    }
    void scrollTo(Kit::Point origin)
    {
        scroll->contentView()->scrollToPoint(origin);
        canvas->layoutSubtreeIfNeeded();
    }
    // A view's frame measured from the scroll view's top edge.
    Kit::Rect fromTop(const Kit::View* view) const
    {
        Kit::Rect frame = scroll->convertRectFromView(view->bounds(), view);
        if (!scroll->isFlipped())
            frame.origin.y = scroll->bounds().height() - frame.maxY();
        return frame;
    }
};

} // namespace GraphCanvasTest
