#pragma once
// The canvas that turns one task graph container into laid-out views: it
// shows the graph container of its source node, asks the layout for a new
// result at every structure change (a new run cancels the one in progress,
// so only the last run delivers), and applies each result it receives: one
// group view per layout group, one card per task. Card controllers come
// from the delegate once per task and are reused across layouts; a task the
// applied layout no longer holds loses its controller once its card is off
// the canvas, so the cache never outgrows the graph.
//
// The subclass answers the hooks: the group-view factory, the relayout
// animation, the activity indicator, the editors and the placeholder. A
// bare canvas has no factory and makes no group views.
//
// Main thread only; the layout runs on its own queue and hands its result
// back on the main loop.

#include "Components/GraphView/GenericGraphGroupView.h"
#include "Components/GraphView/GenericGraphVertexViewController.h"
#include "Components/GraphView/GraphGroupViewParent.h"
#include "Components/GraphView/GraphVertexPlacementIndex.h"
#include "Components/GraphView/GraphViewDelegate.h"
#include "Controls/BaseViews/GenericView.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class GraphLayout;
class GraphLayoutContext;
class GraphLayoutGenericEdge;
class GraphLayoutGenericVertex;
class GraphLayoutGroup;
class GraphLayoutGroupSection;
class GraphLayoutVertex;
class ModelObjectWrapper;
class SidebarStructureNode;
class TaskGraphContainerWrapper;

class GenericGraphView : public GenericView, public GraphGroupViewParent {
    ZF_CLASS(GenericGraphView)
public:
    using GroupViews = std::unordered_map<const GraphLayoutGroup*, ZFoundation::ObjPtr<GenericGraphGroupView>>;

    explicit GenericGraphView(const Kit::Rect& frame = {});
    ~GenericGraphView() override;

    // Not retained.
    GraphViewDelegate* delegate() const { return _delegate; }
    void setDelegate(GraphViewDelegate* delegate) { _delegate = delegate; }

    SidebarStructureNode* source() const { return _source.get(); }
    // A node with another graph container moves the observers and the
    // interface lock to it and lays it out; the same container only clears
    // the selection.
    void setSource(SidebarStructureNode* source);

    // Lays the source's container out again: at once when it is empty,
    // otherwise by a new run that replaces the one in progress.
    virtual void relayout();
    const std::shared_ptr<GraphLayoutContext>& currentLayoutContext() const { return _currentLayoutContext; }
    // Abandons the run in progress (its completion is dropped) and starts
    // the new one, if any.
    void setCurrentLayoutContext(std::shared_ptr<GraphLayoutContext> context);
    // The result shown; null before the first one.
    const std::shared_ptr<GraphLayout>& graphLayout() const { return _graphLayout; }
    const GroupViews& groupViews() const { return _groupViews; }

    // Layout requests are only noted while updates are ignored.
    bool ignoresUpdates() const { return _ignoreUpdates; }
    void setIgnoreUpdates(bool ignore) { _ignoreUpdates = ignore; }
    bool hasIgnoredUpdates() const { return _hasIgnoredUpdates; }

    // How many layout changes (animations) are in progress.
    int changingLayout() const { return _changingLayout; }
    void setChangingLayout(int changing);

    // The task's controller, made through the delegate the first time (null
    // without a delegate or a task).
    GenericGraphVertexViewController* vertexViewController(TaskWrapper* task);
    // The cached controller of the vertex's task; never makes one.
    GenericGraphVertexViewController* existingVertexViewController(const GraphLayoutVertex& vertex) const;
    GenericGraphVertexViewController* selectedVertexViewController() const;
    size_t cachedControllerCount() const { return _viewCache.size(); }
    // Every cached controller with its task, in no particular order.
    void forEachCachedController(const std::function<void(TaskWrapper*, GenericGraphVertexViewController*)>& body) const;
    // The card's frame on the canvas: the vertex's frame moved by its group's
    // origin and grown by the card's content inset. None without a layout or
    // when the task is not in it.
    std::optional<Kit::Rect> vertexViewFrame(TaskWrapper* task);
    // Every cached card on the canvas whose task is deleted or left the graph.
    void forEachOrphanedVertexView(const std::function<void(GenericGraphVertexView*)>& body);
    // The task of a vertex layout, as the source's container wraps it.
    ZFoundation::ObjPtr<TaskWrapper> taskOfVertex(const GraphLayoutVertex& vertex) const;
    // The link of an edge layout, likewise.
    ZFoundation::ObjPtr<EdgeWrapper> edgeOfEdgeLayout(const GraphLayoutGenericEdge& edge) const;

    // The selection: a task or a link. A change resets the cards' looks and
    // the links' emphasis, marks the selected task's card and the cards at
    // the other ends of its links (or at both ends of a selected link), and
    // tells the delegate of a laid-out object that became the selection
    // (clearing it tells the delegate nothing).
    ModelObjectWrapper* selectedObject() const { return _selectedObject.get(); }
    void setSelectedObject(ModelObjectWrapper* object);
    // The link under the pointer; a change redraws the old and the new one.
    void setHighlightedEdge(std::shared_ptr<GraphLayoutGenericEdge> edge);
    // Selects a task or a link and scrolls it into sight, or remembers it
    // until a layout shows it; false for objects the graph does not hold.
    bool select(ModelObjectWrapper* object);
    // Selects a task and opens it for editing in place, or remembers it
    // until a layout shows it.
    bool edit(ModelObjectWrapper* object);
    // No selection, and nothing to select after the next layout.
    void clearSelection();
    void clearPendingSelection() { _objectToSelectAfterLayout = nullptr; }
    ModelObjectWrapper* objectToSelectAfterLayout() const { return _objectToSelectAfterLayout.get(); }
    ModelObjectWrapper* objectToEditAfterLayout() const { return _objectToEditAfterLayout.get(); }
    void clearPendingEdit() { _objectToEditAfterLayout = nullptr; }
    // A task just created, before its commit reached the container: it is
    // edited once a layout shows it.
    void editAfterLayout(TaskWrapper* task);
    TaskWrapper* editedTask() const { return _editedTask.get(); }
    // Selects and edits what was asked for before a layout showed it.
    virtual void applyPendingSelectionAndEdit();
    // Redraws the link's area (its bounds grown by 5 points) in its group view.
    void redrawEdge(const GraphLayoutGenericEdge& edge);
    // Centres the rectangle (canvas coordinates) in the scroll view in
    // 0.35 s unless it already shows whole.
    void scrollToVisible(const Kit::Rect& rect);

    // Hit tests, with points in canvas coordinates.
    virtual GraphLayoutVertex* vertexAtPoint(Kit::Point point) const;
    // The link whose outline holds the point.
    std::shared_ptr<GraphLayoutGenericEdge> edgeAtPoint(Kit::Point point) const;
    bool isSectionHeader(Kit::Point point) const;
    // The band of each section, from its header to the next header (the last
    // one to the canvas's bottom), across the canvas.
    std::vector<std::pair<GraphLayoutGroupSection*, Kit::Rect>> sectionAreas() const;

    // The group views' questions.
    TaskWrapper* selectedTask() const override;
    EdgeWrapper* selectedEdge() const override;
    const GraphLayoutGenericEdge* highlightedEdge() const override { return _highlightedEdge.get(); }
    const EdgeSet& semiSelectedEdges() const override { return _semiSelectedEdges; }
    bool isVertexViewInPlace(const GraphLayoutVertex& vertex) const override;

    bool isFlipped() const override { return true; }
    // The non-animated placement pass, run when the visible part may have
    // changed (a scroll, a resize).
    void layout() override { layoutGroups(false); }

    // The part of the canvas the scroll view shows (its clip view's bounds
    // in canvas coordinates), or the bounds without a scroll view.
    Kit::Rect visibleCanvasRect() const;
    // The size the scroll view offers its document; zero without one.
    Kit::Size scrollContentSize() const;
    // Cards stay attached this far outside the visible rect.
    static constexpr double attachOutset = 20;

protected:
    // Hooks the subclass answers; nothing here unless noted.
    virtual GraphViewFactory* graphViewFactory() { return nullptr; }
    virtual void removeInvertEdgeButton() {}
    virtual void setInvertEdgeButtonHidden(bool) {}
    virtual void updatePlaceholder() {}
    virtual void selectionDidChange() {}
    virtual void closeEditingView(GenericGraphVertexViewController*, const GraphLayoutVertex&, bool /*animated*/) {}
    virtual void setContentSize(double /*width*/, double /*height*/) {}
    virtual bool isApplicationTerminating() const { return false; }
    virtual void scheduleActivityIndicator() {}
    virtual void hideActivityIndicator() {}
    virtual void positionInvertEdgeButton() {}
    virtual void stopAnimations() {}
    // Moves, fades in and fades out the cards at the end of the pass.
    virtual void updateVertexViews(bool /*animated*/) {}
    virtual void showInvertEdgeButton() {}
    virtual void restoreSubviewOrder() {}
    virtual void showEditorForEditedTask() {}
    // The bottom and growth of a group that an in-place editor overhangs;
    // unchanged here.
    virtual std::pair<double, double> bottomAdjustedForEditors(const GraphLayoutGroup&, double bottom, double growth,
                                                               double /*top*/)
    {
        return {bottom, growth};
    }

    // A new edited task closes the previous one's editor (animated) and
    // logs the editing screen; none ends that screen.
    void setEditedTask(TaskWrapper* task);
    // The task's vertex in the shown result, else null.
    GraphLayoutVertex* vertexLayoutOf(TaskWrapper* task) const;

    // The container's changes, as its observer.
    virtual void containerStructureDidChange();
    virtual void containerContentsDidChange();

    // Replaces the shown result by `layout` and applies it.
    void showLayout(std::shared_ptr<GraphLayout> layout);
    // Replaces the group views and runs the layout pass for the current
    // result; `previous` is the result it replaces.
    void applyLayout(const std::shared_ptr<GraphLayout>& previous);
    virtual void layoutGroups(bool animated);
    // One view per group of the current result, made by the factory.
    virtual void updateGroupViews();
    // Places one group below `top` against the visible rect; answers the
    // next group's top and how much editors grew the group.
    std::pair<double, double> placeGroup(GraphLayoutGroup& group, const Kit::Rect& visible, double top);
    // Moves short content down to the middle of the scroll view.
    void centreGroupsVertically(const std::vector<std::shared_ptr<GraphLayoutGroup>>& groups, double totalHeight,
                                double growth);
    // Pins section headers to the top of the scroll view as their sections
    // scroll through it.
    void updateStickyHeaders(const std::vector<GenericGraphGroupView*>& headers);
    void stackStickyHeaders(const std::vector<GenericGraphGroupView*>& headers, size_t start, double top);
    // The base placement without animation: the cards near the visible rect
    // attached at their frames (the selected one wherever it is), the others
    // and those of tasks that left the graph off the canvas. Controllers are
    // made only for cards that come near the visible rect; a detached card
    // is framed again when it comes back.
    void placeVertexViews();
    // A laid-out frame grown by a card's content inset: the card's frame.
    static Kit::Rect grownByInset(const Kit::Rect& box, const Kit::EdgeInsets& in)
    {
        return {box.minX() - in.left, box.minY() - in.top, box.width() + in.left + in.right,
                box.height() + in.top + in.bottom};
    }
    // The shown layout's cards indexed by place, built on first use.
    const GraphVertexPlacementIndex& placementIndex();
    // Where cards stay attached: the visible rect grown by attachOutset.
    Kit::Rect attachArea() const { return visibleCanvasRect().insetBy(-attachOutset, -attachOutset); }
    // Every card whose view may meet the attach area, with its laid-out
    // frame on the canvas.
    void forEachCardNearSight(
        const std::function<void(const GraphVertexPlacementIndex::Card&, const Kit::Rect&)>& body);

private:
    static void structureDidChange(ZFoundation::Object* observer);
    static void contentsDidChange(ZFoundation::Object* observer);
    TaskGraphContainerWrapper* container() const;
    void observe(TaskGraphContainerWrapper* container);
    void stopObserving(TaskGraphContainerWrapper* container);
    void layoutDidFinish(const std::shared_ptr<GraphLayout>& layout, const GraphLayoutContext& context);
    // Marks the links whose geometry the previous result already had.
    void markReusedEdges(const GraphLayout* previous) const;
    // Forgets the controllers of tasks the current result lacks whose cards
    // are off the canvas.
    void evictAbsentControllers();
    std::shared_ptr<GraphLayoutGenericEdge> edgeLayoutOf(EdgeWrapper* edge) const;
    void selectionWillChange(ModelObjectWrapper* from, ModelObjectWrapper* to);
    void selectionDidChangeFrom(ModelObjectWrapper* from);
    void setSemiSelectedEdges(std::vector<std::shared_ptr<GraphLayoutGenericEdge>> edges);
    void showEndsSemiselected(const GraphLayoutGenericEdge& edge, const GraphLayoutGenericVertex* except);
    void showSelectionOnNewCard(GenericGraphVertexViewController& controller, TaskWrapper* task);
    // After a new layout: the selection's looks and links in its terms.
    void refreshSelectionForLayout();
    // Section headers stand in the scroll view; their groups' origins count
    // from its top edge downward.
    Kit::Rect scrollTopDownRect(const Kit::Rect& frameInScrollView) const;
    Kit::Rect scrollFrameForTopDown(const Kit::Rect& topDown) const;

    struct CacheEntry {
        ZFoundation::ObjPtr<TaskWrapper> task;
        ZFoundation::ObjPtr<GenericGraphVertexViewController> controller;
    };

    GraphViewDelegate* _delegate = nullptr;
    std::unordered_map<const TaskWrapper*, CacheEntry> _viewCache;
    ZFoundation::ObjPtr<ModelObjectWrapper> _selectedObject;
    std::shared_ptr<GraphLayoutGenericEdge> _highlightedEdge;
    EdgeSet _semiSelectedEdges;
    // Keeps the semi-selected links alive while the set points at them.
    std::vector<std::shared_ptr<GraphLayoutGenericEdge>> _semiSelectedEdgesHeld;
    ZFoundation::ObjPtr<ModelObjectWrapper> _objectToSelectAfterLayout;
    ZFoundation::ObjPtr<ModelObjectWrapper> _objectToEditAfterLayout;
    ZFoundation::ObjPtr<TaskWrapper> _editedTask;
    GroupViews _groupViews;
    std::shared_ptr<GraphLayout> _graphLayout;
    ZFoundation::ObjPtr<SidebarStructureNode> _source;
    bool _hasIgnoredUpdates = false;
    bool _ignoreUpdates = false;
    std::shared_ptr<GraphLayoutContext> _currentLayoutContext;
    int _changingLayout = 0;
    // The cards' content inset, learnt from the first card made.
    std::optional<Kit::EdgeInsets> _cardInset;
    GraphVertexPlacementIndex _placement;
};
