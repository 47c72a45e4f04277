#pragma once
// The task card: check box, title, linking knob and a round plus button on
// a vertex view; the knob is where link drags start, and the card is their
// linking source.
// It never changes the model itself: the check box, the plus button and a
// link dropped on the card each queue a command on the shared queue.
//
// The plus button shows on the selected card, and on a hovered one while
// the card is not selected; a link drag from any card hides it everywhere.
// Alt-clicked (the Option bit) it opens the new-task-link window around
// itself instead, the card being its anchor; hover leaves the button alone
// until the window has closed.
// The title sits 38 points from the card's leading edge, 71 from its
// trailing edge and 16 below its top, so the card's height is the one
// GraphVertexSizing gives for the same styled title.

#include "Components/GraphView/GenericGraphVertexViewController.h"
#include "Components/GraphView/GraphVertexView.h"
#include "Components/GraphView/GraphVertexViewDelegate.h"
#include "Components/TaskLinkingUI/LinkingArea.h"
#include "Components/TaskLinkingUI/NewTaskLinkWindowController.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Controls/TagsIndicator/TagsIndicatorView.h"
#include "Platform/Core/NotificationCenter.h"

#include <optional>
#include <string>
#include <utility>

class GraphVertexViewController : public GenericGraphVertexViewController,
                                  public GraphVertexViewDelegate,
                                  public NewTaskUIAnchor,
                                  public LinkingSource {
    ZF_CLASS(GraphVertexViewController)
public:
    static constexpr double addButtonDiameter = 22;

    GraphVertexViewController() = default;

    // The size of the task's card, from its styled title (main thread).
    static Kit::Size optimalSize(const TaskWrapper* task);
    // The card view's frame for a frame the layout gave: grown by the insets
    // that hold the outline and the shadow.
    static Kit::Rect viewFrameForLayoutFrame(const Kit::Rect& layoutFrame);

    GraphVertexView* cardView() { return static_cast<GraphVertexView*>(view()); }
    CheckBox* checkBox() const { return _checkBox.get(); }
    StaticTextView* titleLabel() const { return _titleLabel.get(); }
    ZXButton* buttonAdd() const { return _buttonAdd.get(); }
    LinkerOutletView* linkerOutlet() const { return _linkerOutlet.get(); }
    TagsIndicatorView* tagsView() const { return _tagsView.get(); }

    void setSelected(bool selected) override;
    void selectionDidChange() override;
    void updateFromTask() override;
    // Measured again only when the title's text changed.
    Kit::Size optimalTaskSize() const override;

    // Set by the graph view while the card is dragged; then call the update.
    bool isDraggingSource() const { return _isDraggingSource; }
    void setDraggingSource(bool dragging) { _isDraggingSource = dragging; }
    void updateDraggingSourceAppearance();

    bool ignoresMouseTracking() const { return _ignoreMouseTracking; }
    bool isLinkTrackingInProgress() const { return _linkTrackingInProgress; }
    // The plus button's look for the card's selection.
    virtual void applyAddButtonLook();
    // A click on the check box: completes or uncompletes the task through a command.
    virtual void statusCheckBoxButtonClicked(CheckBox* sender);
    // The plus button: a new task that depends on this one, in the same
    // list; with the Option bit on the event, the new-task-link window.
    void addNewTask();
    // The window of the latest opening while it is open.
    NewTaskLinkWindowController* newTasksWindowController() const { return _newTasksWC.get(); }

    ZXButton* newTaskUIAddButton() override { return _buttonAdd.get(); }
    GenericBackgroundView* newTaskUIView() override { return isViewLoaded() ? cardView() : nullptr; }
    void restoreNewTaskUIAddButton() override { applyAddButtonLook(); }
    void newTaskUIDidClose() override;
    ZFoundation::Object* newTaskUIAnchorObject() override { return this; }

    // Only a live task that may link to this one; the drop asks again.
    bool canAcceptLink(const Platform::PasteboardReading& pasteboard) override;
    bool acceptLink(const Platform::PasteboardReading& pasteboard) override;
    void mouseDidEnter() override;
    void mouseDidExit() override;
    // The card's view and the knob's bounds in it.
    Kit::View* linkingSourceView() const override;
    Kit::Rect sourceRect() const override;

    void viewDidLoad() override;

protected:
    ~GraphVertexViewController() override;
    GenericGraphVertexView* makeVertexView() override;

private:
    void layoutCard();
    TaskWrapper* draggedTask(const Platform::PasteboardReading& pasteboard) const;

    ZFoundation::ObjPtr<CheckBox> _checkBox;
    ZFoundation::ObjPtr<StaticTextView> _titleLabel;
    mutable std::optional<std::pair<std::u16string, Kit::Size>> _measured;
    ZFoundation::ObjPtr<ZXButton> _buttonAdd;
    ZFoundation::ObjPtr<LinkerOutletView> _linkerOutlet;
    ZFoundation::ObjPtr<TagsIndicatorView> _tagsView;
    bool _isDraggingSource = false;
    bool _ignoreMouseTracking = false;
    bool _linkTrackingInProgress = false;
    // Bumped by every hover change, so a stale fade-out does not hide the button.
    uint64_t _hoverGeneration = 0;
    Platform::NotificationObservation _beginTracking;
    Platform::NotificationObservation _endTracking;
    ZFoundation::ObjPtr<NewTaskLinkWindowController> _newTasksWC;
};
