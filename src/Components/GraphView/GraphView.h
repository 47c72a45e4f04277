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

#include "Components/GraphView/FrameMoveAnimation.h"
#include "Components/GraphView/GenericGraphView.h"
#include "Components/GraphView/ViewSetAnimation.h"
#include "Controls/Button/ZXButton.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/TrackingArea.h"

#include <functional>
#include <unordered_set>
#include <vector>

class GraphView : public GenericGraphView, public GraphViewFactory, public Kit::AnimationDelegate {
    ZF_CLASS(GraphView)
public:
    static constexpr double activityIndicatorDelay = 2.0;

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
    // A click (on release) selects the card or the (stored) link under the
    // pointer, or nothing, which the delegate hears of; one on a section
    // header keeps the selection. A double click on empty canvas asks the
    // delegate to add a task: to the list of the section under the pointer
    // (of the only section, in a graph of one), to the default list in an
    // unsectioned graph. The pointer over a link highlights it. Delete asks
    // the delegate to delete the selection, Escape clears it.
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

private:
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
    ZFoundation::ObjPtr<ZXButton> _buttonInvertEdge;
    GraphLayoutVertex* _highlightedVertex = nullptr;
    ZFoundation::ObjPtr<TaskWrapper> _dimmedTask;
    double _dimIntensity = 0;
    Platform::NotificationObservation _newTaskLinkWillShow;
    Platform::NotificationObservation _newTaskLinkWillHide;
};
