#pragma once
// The cell of one task row: the completion box, the title wrapping over as
// many lines as the row is high, the due date (or completion date) and the
// tag dots to the right of the title, and the task's linking knob. The last
// 140 points of the row stay free for the link lanes.
//
// The list controller reuses one cell for many rows: the parts are made
// once; showing a task only sets their values.

#include "Components/TaskLinkingUI/LinkingArea.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/WeakRef.h"

#include <optional>

class CheckBox;
class LinkerOutletView;
class StaticTextView;
class TagsIndicatorView;
class TaskTableCellView;
class TaskWrapper;
class ZXLabel;

class TaskTableCellViewDelegate {
public:
    virtual void taskCellDidToggleCompletion(TaskTableCellView& cell) = 0;
    // The tags indicator's room changed under the shown task: the row's
    // height may follow.
    virtual void taskCellNeedsHeightUpdate(TaskTableCellView&) {}

protected:
    ~TaskTableCellViewDelegate() = default;
};

class TaskTableCellView : public Kit::View, public LinkingSource {
    ZF_CLASS(TaskTableCellView)
public:
    // Measures of the parts, in the cell's (flipped) coordinates.
    static constexpr double verticalMargin = 15;
    static constexpr double checkBoxLeading = 75;
    static constexpr double checkBoxSize = 16;
    // The title starts where the row separators do.
    static constexpr double titleLeading = checkBoxLeading + checkBoxSize + 5;
    static constexpr double stackSpacing = 8;
    static constexpr double outletTrailingGap = 6;

    explicit TaskTableCellView(const Kit::Rect& frame = {});

    // Not retained.
    TaskTableCellViewDelegate* delegate() const { return _delegate; }
    void setDelegate(TaskTableCellViewDelegate* delegate) { _delegate = delegate; }

    void configure(TaskWrapper* task);
    // The due-date label's text for the task: the completion date of a
    // complete task, else the due date when it has one, else none.
    static std::optional<std::u16string> dueDateText(const TaskWrapper* task);
    // The title's height; the controller sets the row height - 30.
    double titleHeight() const { return _titleHeight; }
    void setTitleHeight(double height);

    CheckBox* completionSwitch() const { return _completionSwitch.get(); }
    LinkerOutletView* outlet() const { return _outlet.get(); }
    ZXLabel* dueDateLabel() const { return _dueDateLabel.get(); }
    TagsIndicatorView* tagsIndicator() const { return _tagsIndicator.get(); }
    StaticTextView* titleLabel() const { return _titleLabel.get(); }
    // The left edge of the due date and tags, right of the title.
    double rightStackMinX() const;
    // The title's width in a row of that width, with a date text and a
    // tags indicator of those widths (0: none). The indicator keeps only the
    // room of what it shows (TagsIndicatorView::shownWidth), so a short title
    // stays on one line in a narrow list.
    static double titleWidth(double rowWidth, double dateWidth, double indicatorWidth);

    void statusCheckBoxButtonClicked(ZFoundation::Object* sender);

    Kit::View* linkingSourceView() const override { return const_cast<TaskTableCellView*>(this); }
    Kit::Rect sourceRect() const override;

    bool isFlipped() const override { return true; }
    void layout() override;
    void resizeSubviewsWithOldSize(Kit::Size oldSize) override;

protected:
    ~TaskTableCellView() override;

private:
    ZFoundation::ObjPtr<CheckBox> _completionSwitch;
    ZFoundation::ObjPtr<LinkerOutletView> _outlet;
    ZFoundation::ObjPtr<ZXLabel> _dueDateLabel;
    double _indicatorWidth = 0;
    ZFoundation::ObjPtr<TagsIndicatorView> _tagsIndicator;
    ZFoundation::ObjPtr<StaticTextView> _titleLabel;
    double _titleHeight;
    TaskTableCellViewDelegate* _delegate = nullptr;
};
