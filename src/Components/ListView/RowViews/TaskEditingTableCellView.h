#pragma once
// The row of the list that edits one task in place: the completion box,
// the title and notes fields, the tags, delegate and location fields, the
// due-date part and the options button, stacked in one content view whose
// height is the row's. All editing logic is the cell's TaskEditingController;
// the cell supplies the controls, keeps the last 140 points of the row free
// for the link lanes, tells its delegate when its height may have changed,
// and toggles completion from the menu. The list makes one and reuses it
// for every task it edits.

#include "Components/ListView/TaskEditorControls.h"
#include "Components/TaskLinkingUI/LinkingArea.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WeakRef.h"

#include "Platform/Core/RunLoop.h"

#include <optional>
#include <vector>

class TaskEditingController;
class TaskEditingTableCellView;
class TaskWrapper;

class TaskEditingTableCellViewDelegate {
public:
    virtual ActionQueue& actionQueue() = 0;
    // The cell's content may have a new height.
    virtual void editingCellNeedsHeightUpdate(TaskEditingTableCellView& cell) = 0;

protected:
    ~TaskEditingTableCellViewDelegate() = default;
};

class TaskEditingTableCellView : public Kit::View, public TaskEditorControls, public LinkingSource {
    ZF_CLASS(TaskEditingTableCellView)
public:
    // Measures, in the cell's (flipped) coordinates.
    static constexpr double verticalMargin = 12;
    static constexpr double contentLeading = 95;
    static constexpr double checkBoxLeading = 75;
    static constexpr double fieldSpacing = 6;
    // The delay of a height update caused by a layout pass.
    static constexpr double heightUpdateDelay = 0.0001;

    explicit TaskEditingTableCellView(const Kit::Rect& frame = {});

    // Not retained.
    TaskEditingTableCellViewDelegate* delegate() const { return _delegate; }
    void setDelegate(TaskEditingTableCellViewDelegate* delegate) { _delegate = delegate; }
    TaskEditingController* implementation() const { return _implementation.get(); }

    TaskWrapper* task() const;
    void setTask(TaskWrapper* task);

    // The title field is to take the keyboard focus the next time the list
    // shows the editor; set again for every newly shown task and whenever
    // the cell moves to another window.
    bool needsToBeActivated() const { return _needsToBeActivated; }
    void setNeedsToBeActivated(bool needs) { _needsToBeActivated = needs; }

    // The content's indent from the row's right edge (the link lanes' band),
    // and the title's extra trailing indent (the tag indicators' width and
    // the linking knob).
    double rightIndent() const { return _rightIndent; }
    double textTrailingIndent() const { return _textTrailingIndent; }
    // Sets the widths at which the fields measure their text for a row width.
    void lockFieldWidths(double rowWidth);
    // The row height the content needs at the locked widths.
    double fittingHeight() const;
    Kit::View* mainStackView() const { return _mainStackView.get(); }

    // The menu's "toggleCompletionFromMenu:": the check box's own toggle.
    void toggleCompletionFromMenu(ZFoundation::Object* sender);
    bool validateMenuItem(Kit::MenuItem* item) override;

    // TaskEditingEnvironment
    ActionQueue& actionQueue() override;
    Kit::View* environmentView() override { return this; }
    bool isEnvironmentLoaded() const override { return true; }
    bool isCollapsed() const override { return false; }
    void contentDidChange() override;

    // LinkingSource
    Kit::View* linkingSourceView() const override { return const_cast<TaskEditingTableCellView*>(this); }
    Kit::Rect sourceRect() const override;

    bool isFlipped() const override { return true; }
    void viewDidMoveToWindow() override;
    void layout() override;
    void resizeSubviewsWithOldSize(Kit::Size oldSize) override;

protected:
    ~TaskEditingTableCellView() override;

private:
    void makeControls();
    void mainStackViewFrameDidChange();

    TaskEditingTableCellViewDelegate* _delegate = nullptr;
    ZFoundation::ObjPtr<TaskEditingController> _implementation;
    ZFoundation::ObjPtr<Kit::View> _mainStackView;
    double _rightIndent;
    double _textTrailingIndent;
    bool _needsToBeActivated = true;
    bool _inLayout = false;
    Kit::WeakRef<Kit::Window> _lastWindow;
    // Each frame change of the content schedules its own height update;
    // the cell takes the ones still waiting away when it goes.
    std::vector<Platform::RunLoop::TimerID> _heightUpdates;
};
