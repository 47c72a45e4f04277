#pragma once
// The canvas of the graph tab. After each new layout it animates the cards
// in three phases: the cards of tasks that left fade out (0.25 s), the
// cards that stay move to their new places (0.175 s), the cards of new
// tasks fade in (0.25 s); the layout-change counter is raised once while
// this runs, and a placement pass that begins meanwhile completes it at
// once. It makes the group views and section headers, fills its scroll
// view at least, keeps its subviews in stacking order (groups, cards,
// headers, editors, buttons), shows a placeholder on an empty graph and an
// activity indicator when a layout runs over 2 s.
//
// Holding Space over the canvas (or while it has the focus) turns the
// pointer into a hand that grabs and scrolls the canvas; dragging a card
// drags its task, for the sidebar's lists and tags or as text for other
// programs. While either runs the canvas takes every click and the views
// inside it stop their hover tracking.

#include "Components/GraphView/FrameMoveAnimation.h"
#include "Components/GraphView/GenericGraphVertexEditingViewController.h"
#include "Components/GraphView/GenericGraphView.h"
#include "Components/GraphView/ViewSetAnimation.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Dragging.h"
#include "Platform/Kit/TrackingArea.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

class GraphView : public GenericGraphView,
                  public GraphViewFactory,
                  public Kit::AnimationDelegate,
                  public TrackingAreasDisabler,
                  public Kit::DraggingSource {
    ZF_CLASS(GraphView)
public:
    static constexpr double activityIndicatorDelay = 2.0;
    // How far a press on a card moves before the card is dragged.
    static constexpr double dragThreshold = 4;

    // Space up and button up: inactive; Space down: ready; the button down
    // as well: panning; Space let go while the button stays down: freePanning.
    enum class PanScrollState : uint8_t { inactive, ready, panning, freePanning };
    static const char* panStateName(PanScrollState state);

    explicit GraphView(const Kit::Rect& frame = {});
    ~GraphView() override;

    GenericGraphGroupView* makeGroupView(const std::shared_ptr<GraphLayoutGroup>& group) override;

    // Shown when a layout runs long; not retained by anyone else. Null: none.
    Kit::View* activityIndicator() const { return _activityIndicator.get(); }
    void setActivityIndicator(Kit::View* indicator);
    // The empty-graph placeholder while it shows, else null.
    Kit::View* placeholderView() const;
    bool isTerminating() const { return _isTerminating; }
    void setTerminating() { _isTerminating = true; }
    bool isAnimatingRelayout() const { return _animationHide || _animationRepositioning || _animationShow; }

    // Stacking level of a subview of the canvas or of its scroll view.
    static int stackingLevel(const Kit::View* view);

    void viewDidMoveToWindow() override;
    // While a pan is ready or runs, or a card is dragged, the canvas takes
    // every press; otherwise the controls inside cards (check boxes,
    // linking knobs, buttons, editable text) keep theirs and everything
    // else reaches the canvas. During a link drag the cards stay the hit,
    // so that the drag finds the card under the pointer.
    Kit::View* hitTest(Kit::Point pointInSuperview) override;

    // The Space-key pan machine: key downs and ups of Space (from the
    // canvas's key monitor) and the left button's presses and releases.
    // Answers whether it took the event. Nothing happens while the window
    // is not key or text is edited in it; Space starts a pan only while the
    // canvas has the focus or the pointer is over it.
    bool handlePanEvent(const Kit::Event& event);
    PanScrollState panState() const { return _panState; }
    // The open hand while ready and the pointer is over the canvas, the
    // closed one while panning, wherever the grab has taken the pointer.
    void cursorUpdate(const Kit::Event& event);
    bool trackingAreasDisabled() const override;
    // Scrolls while panning; otherwise a press on a card that moves by the
    // threshold drags the card's task.
    void mouseDragged(const Kit::Event& event) override;
    bool hasDraggingSession() const { return _currentDraggingSession; }
    GenericGraphVertexViewController* draggedVertex() const { return _draggedVertex.get(); }
    // A card's task: linked, moved to a list (the sidebar) or copied as text.
    uint32_t draggingSourceOperationMask() const override;
    void draggingSessionWillBegin(Kit::Point screenPoint) override;
    void draggingSessionEnded(Kit::Point screenPoint, uint32_t operation) override;
    // Ends in-place editing of the edited task, if any.
    void endEditing();

    // In-place editors. An editor opens over its card (the card hidden) and
    // follows it when a relayout moves it; one that reaches below its
    // group pushes the groups after it down instead of re-centring the
    // graph. Editors come from the delegate once and are reused.
    // The open editor of a task, else null.
    GenericGraphVertexEditingViewController* editingViewController(TaskWrapper* task) const;
    size_t openEditorsCount() const { return _editingViews.size(); }
    size_t recycledEditorsCount() const { return _recycledEditingViewControllers.size(); }
    // Hit tests open editors first, then the cards.
    GraphLayoutVertex* vertexAtPoint(Kit::Point point) const override;
    // Runs after every placement pass (each scroll runs one).
    void setPlacementHandler(std::function<void()> handler) { _placementHandler = std::move(handler); }
    void layout() override;

    // A click (on release) selects the card or the (stored) link under the
    // pointer, or nothing, which the delegate hears of; one on a section
    // header keeps the selection. A double click on empty canvas asks the
    // delegate to add a task: to the list of the section under the pointer
    // (of the only section, in a graph of one), to the default list in an
    // unsectioned graph; a double click on a card edits its task. The
    // pointer over a link highlights it. Return edits the selected task,
    // Delete asks the delegate to delete the selection, Escape ends editing
    // or else clears the selection; other keys (the arrows among them) go on
    // to the next responder.
    bool acceptsFirstResponder() const override { return true; }
    void mouseDown(const Kit::Event& event) override;
    void mouseUp(const Kit::Event& event) override;
    void mouseMoved(const Kit::Event& event) override;
    void mouseExited(const Kit::Event& event) override;
    void keyDown(const Kit::Event& event) override;
    void updateTrackingAreas() override;
    // A secondary press selects the card or link under it and shows its
    // menu, or the empty canvas's menu.
    ZFoundation::ObjPtr<Kit::Menu> menuForEvent(const Kit::Event& event) override;
    // Animates the inversion of the selected link in its group view (the
    // invert-link button hidden meanwhile), then runs `completion`; at once
    // when no link or no group view shows it.
    void animateEdgeInversion(std::function<void()> completion);
    // The round button on the middle of the selected link, turned along the
    // curve, that inverts it; on the canvas only while a link is selected.
    ZXButton* invertEdgeButton() const { return _buttonInvertEdge.get(); }
    // invertEdge:, insertTask: and delete: need a selected link (delete: a task too).
    bool validateMenuItem(Kit::MenuItem* item) override;
    // One group element holding the cards.
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Group; }
    std::u16string accessibilityLabel() const override;
    void animationDidEnd(Kit::Animation* animation) override;
    void animationDidStop(Kit::Animation* animation) override;

    // Dimming while a new-task-link window is open: from its will-show to
    // its will-hide the canvas holds its relayouts back and fades every card
    // but the window's task, and every group view, to dimmedAlpha over 0.75 s;
    // the will-hide brings them all back to 1 and runs one relayout if one
    // was held back.
    static constexpr double dimmedAlpha = 0.25;
    static constexpr double dimmedIntensity = 0.1;
    static constexpr double dimDuration = 0.75;
    // The task kept bright while dimmed, else null.
    TaskWrapper* dimmedTask() const { return _dimmedTask.get(); }
    // 0 undimmed, dimmedIntensity dimmed; animates as "_dimIntensity".
    double dimIntensity() const { return _dimIntensity; }
    void setDimIntensity(double intensity);
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

protected:
    GraphViewFactory* graphViewFactory() override { return this; }
    void updatePlaceholder() override;
    void restoreSubviewOrder() override;
    void showInvertEdgeButton() override;
    void removeInvertEdgeButton() override;
    void setInvertEdgeButtonHidden(bool hidden) override;
    void positionInvertEdgeButton() override;
    void setContentSize(double width, double height) override;
    bool isApplicationTerminating() const override { return _isTerminating; }
    void scheduleActivityIndicator() override;
    void hideActivityIndicator() override;
    void stopAnimations() override;
    void updateVertexViews(bool animated) override;
    // Opens the edited task's editor once its card is laid out; without an
    // editor from the delegate the edit ends at once.
    void showEditorForEditedTask() override;
    void closeEditingView(GenericGraphVertexViewController* controller, const GraphLayoutVertex& vertex,
                          bool animated) override;
    void selectionDidChange() override;
    std::pair<double, double> bottomAdjustedForEditors(const GraphLayoutGroup& group, double bottom, double growth,
                                                       double top) override;

private:
    void trackPanCursor();
    // Over the canvas's visible part: the mouse event's place, else the pointer's.
    bool isPointerOverCanvas(const Kit::Event* event) const;
    struct PanStart {
        Kit::Rect bounds;
        Kit::Point location;
    };
    void setPanState(PanScrollState state);
    bool isTakingKeysForPan(const Kit::Event& event) const;
    void scrollForPan(const Kit::Event& event);
    void beginVertexDrag(const Kit::Event& event);
    void resetDraggedVertex();
    void draggingSessionDidEnd();

    void startRelayoutAnimation();
    void runFadeOutPhase();
    void runRepositionPhase();
    void runFadeInPhase();
    void completeFadeOut();
    void applyRepositions();
    void completeFadeIn();
    void showActivityIndicator();
    void makeInvertEdgeButton();
    // The stored link at the point; imaginary links take no clicks or hover.
    std::shared_ptr<GraphLayoutGenericEdge> storedEdgeAtPoint(Kit::Point point) const;
    void addTaskAt(Kit::Point point);
    void observeNewTaskLinkWindows();
    void showEditingView(GenericGraphVertexViewController* controller, const GraphLayoutVertex& vertex);
    GenericGraphVertexEditingViewController* dequeueEditingViewController(TaskWrapper* task);
    void removeEditingView(GenericGraphVertexEditingViewController* editor);
    void scrollToEditingView(GenericGraphVertexEditingViewController* editor);
    void editingViewFrameDidChange();
    void dimTasks(TaskWrapper* task);
    void undimTasks();

    bool _isTerminating = false;
    ZFoundation::ObjPtr<Kit::View> _activityIndicator;
    Platform::RunLoop::TimerID _activityIndicatorTimer = 0;
    ZFoundation::ObjPtr<Kit::ViewController> _placeholder;
    ZFoundation::ObjPtr<FadeOutAnimation> _animationHide;
    ZFoundation::ObjPtr<FrameMoveAnimation> _animationRepositioning;
    ZFoundation::ObjPtr<FadeInAnimation> _animationShow;
    std::vector<ZFoundation::ObjPtr<GenericGraphVertexView>> _viewsToFadeOut;
    std::vector<ZFoundation::ObjPtr<GenericGraphVertexView>> _viewsToFadeIn;
    std::vector<FrameMoveAnimation::Move> _animationsReposition;
    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    // Follows the pointer over the visible canvas for the pan's hand, also
    // while the pan keeps the other tracking off.
    ZFoundation::ObjPtr<Kit::TrackingArea> _panCursorArea;
    ZFoundation::ObjPtr<Kit::Responder> _panCursorTracker;
    ZFoundation::ObjPtr<ZXButton> _buttonInvertEdge;
    GraphLayoutVertex* _highlightedVertex = nullptr;
    ZFoundation::ObjPtr<TaskWrapper> _dimmedTask;
    double _dimIntensity = 0;
    Platform::NotificationObservation _newTaskLinkWillShow;
    Platform::NotificationObservation _newTaskLinkWillHide;
    PanScrollState _panState = PanScrollState::inactive;
    std::optional<PanStart> _startPanLocation;
    int _keyMonitor = 0;
    Platform::NotificationObservation _resignKeyObservation;
    // Where the left button went down (canvas coordinates), while it is down.
    std::optional<Kit::Point> _pressPoint;
    ZFoundation::ObjPtr<GenericGraphVertexViewController> _draggedVertex;
    bool _currentDraggingSession = false;
    std::function<void()> _placementHandler;

    struct OpenEditor {
        ZFoundation::ObjPtr<TaskWrapper> task;
        ZFoundation::ObjPtr<GenericGraphVertexEditingViewController> editor;
        ZFoundation::ObjPtr<Kit::View> vertexView;
        int editorObservation = 0;
        int vertexObservation = 0;
    };
    std::map<TaskWrapper*, OpenEditor> _editingViews;
    std::vector<ZFoundation::ObjPtr<GenericGraphVertexEditingViewController>> _recycledEditingViewControllers;
};
