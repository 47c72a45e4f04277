/*
 * Builds the parts of a task row once, fills them from a task on each configure, and places them
 * by hand. Every geometry change ends in layout, which works from the right edge inwards: linking
 * knob, tags indicator, date, then the title in what is left. The width rule sits in the static
 * titleWidth, so a row height can be measured without a cell and still match what is drawn. Clicks
 * on the box and changes of the indicator's width go out through the delegate.
 */
#include "Components/ListView/RowViews/TaskTableCellView.h"

#include "Common/Misc/DateFormattingManager.h"
#include "Components/MainWindow/AppearanceManager.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Controls/TagsIndicator/TagsIndicatorView.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/SystemColor.h"

#include <algorithm>

ZF_DEFINE_CLASS(TaskTableCellView, Kit::View)

TaskTableCellView::TaskTableCellView(const Kit::Rect& frame)
    : View(frame), _titleHeight(TaskListViewConstants::rowHeight - 2 * verticalMargin)
{
    _completionSwitch = ZFoundation::adopt(new CheckBox());
    static const Kit::Selector clicked("statusCheckBoxButtonClicked:");
    _completionSwitch->setTarget(this);
    _completionSwitch->setAction(clicked);
    setActionHandler(clicked, [this](ZFoundation::Object* sender) { statusCheckBoxButtonClicked(sender); });

    _titleLabel = ZFoundation::adopt(new StaticTextView());
    _titleLabel->setAccessibilityIdentifier(u"LabelTaskTitle");

    _dueDateLabel = ZFoundation::adopt(new ZXLabel());
    _dueDateLabel->setFont(Kit::Font::systemFont(11, QFont::Light));
    _dueDateLabel->setHidden(true);
    _tagsIndicator = ZFoundation::adopt(new TagsIndicatorView());
    // Layout runs before the delegate is told, because it stores the new width in _indicatorWidth.
    // A further notice with the same width then stops at the comparison and asks for no second
    // height update.
    _tagsIndicator->setShownChangeHandler([this] {
        if (TagsIndicatorView::shownWidth(_tagsIndicator->task()) == _indicatorWidth)
            return;
        layout();
        if (_delegate)
            _delegate->taskCellNeedsHeightUpdate(*this);
    });
    _outlet = ZFoundation::adopt(new LinkerOutletView());

    for (Kit::View* part : std::initializer_list<Kit::View*>{_completionSwitch.get(), _titleLabel.get(),
                                                              _dueDateLabel.get(), _tagsIndicator.get(),
                                                              _outlet.get()})
        addSubview(part);
    // Comes last, since layout dereferences all five parts.
    layout();
}

TaskTableCellView::~TaskTableCellView() = default;

// Completion wins over the due date: a finished task that also has a due date yields its
// completion date.
std::optional<std::u16string> TaskTableCellView::dueDateText(const TaskWrapper* task)
{
    if (!task)
        return std::nullopt;
    double date;
    if (task->isComplete())
        date = task->completionDate();
    else if (task->hasDueDate())
        date = task->dueDate();
    else
        return std::nullopt;
    return DateFormattingManager::sharedFormatter().stringFromDate(date);
}

// A null task returns early and leaves the values of the previously shown task in place.
void TaskTableCellView::configure(TaskWrapper* task)
{
    if (!task)
        return;
    _completionSwitch->setIsComplete(task->isComplete());
    _completionSwitch->setNeedsDisplay();
    _outlet->setTaskID(task->objectID());
    _tagsIndicator->setTask(task);

    // The label's hidden flag and text have to be settled before the layout at the end, which
    // reserves room for the date only while the label is visible. Without a date the old text
    // stays in the hidden label, where layout skips it.
    std::optional<std::u16string> date = dueDateText(task);
    if (!date) {
        _dueDateLabel->setHidden(true);
    } else if (task->isComplete()) {
        _dueDateLabel->setHidden(false);
        _dueDateLabel->setTextColor(Kit::SystemColor::disabledControlText());
    } else {
        _dueDateLabel->setHidden(!task->hasDueDate());
        _dueDateLabel->setTextColor(task->isOverdue() ? GlobalConstants::overdueTextColor()
                                                      : Kit::SystemColor::disabledControlText());
    }
    if (date)
        _dueDateLabel->setText(*date);

    _titleLabel->setAttributedString(AppearanceManager::attributedTitle(task, TaskListViewConstants::titleFontSize));
    layout();
}

// Changes the title's frame only; the row's own height is set elsewhere. An unchanged height skips
// the layout.
void TaskTableCellView::setTitleHeight(double height)
{
    if (_titleHeight == height)
        return;
    _titleHeight = height;
    layout();
}

void TaskTableCellView::statusCheckBoxButtonClicked(ZFoundation::Object*)
{
    if (_delegate)
        _delegate->taskCellDidToggleCompletion(*this);
}

// Given in the cell's coordinates, to match linkingSourceView, which returns the cell and not the
// knob.
Kit::Rect TaskTableCellView::sourceRect() const
{
    return _outlet->convertRectToView(_outlet->bounds(), this);
}

// Reads the frames set by the last layout. With the knob's left edge at 400, a visible indicator
// 30 wide and no date, the indicator spans 362 to 392 and the result is 362. With neither part
// visible the result is the knob's own edge, 400.
double TaskTableCellView::rightStackMinX() const
{
    double x = _outlet->frame().minX() - stackSpacing;
    bool any = false;
    for (const Kit::View* part : {static_cast<const Kit::View*>(_tagsIndicator.get()),
                                  static_cast<const Kit::View*>(_dueDateLabel.get())})
        if (!part->isHidden() && part->frame().width() > 0) {
            x = std::min(x, part->frame().minX());
            any = true;
        }
    return any ? x : _outlet->frame().minX();
}

void TaskTableCellView::resizeSubviewsWithOldSize(Kit::Size)
{
    layout();
}

// Repeats layout's arithmetic without views, so both must change together. If the stack ends at x
// = 400, an indicator of 30 takes 38 with its spacing and a date of 50 takes 58, which leaves 304;
// less the title's leading of 96 the title gets 208. A row too narrow gives 0, not a negative
// width.
double TaskTableCellView::titleWidth(double rowWidth, double dateWidth, double indicatorWidth)
{
    double stackMaxX = rowWidth - TaskListViewConstants::trailingInset - outletTrailingGap -
                       LinkerOutletViewConstants::outletSize - stackSpacing;
    double x = stackMaxX;
    if (indicatorWidth > 0)
        x -= indicatorWidth + stackSpacing;
    if (dateWidth > 0)
        x -= dateWidth + stackSpacing;
    return std::max(0.0, x - titleLeading);
}

// The stack right of the title holds, from its right end: the tags
// indicator, as wide as what it shows (the task's dots and icons), then the
// date; the title takes what is left.
void TaskTableCellView::layout()
{
    Kit::Rect b = bounds();
    // The middle of the 16-point check box: 15 + 8 = 23. Knob, indicator and date are centred on
    // it, level with the title's top and not with the middle of a tall row.
    const double lineMiddle = verticalMargin + 8;
    double contentMaxX = b.width() - TaskListViewConstants::trailingInset;
    double knob = LinkerOutletViewConstants::outletSize;
    _outlet->setFrame({contentMaxX - outletTrailingGap - knob, lineMiddle - knob / 2, knob, knob});
    _completionSwitch->setFrame({checkBoxLeading, verticalMargin, checkBoxSize, checkBoxSize});

    // Relies on the knob's frame set just above. From here x is the right edge free for the next
    // part and moves left only past parts that take up room.
    double x = _outlet->frame().minX() - stackSpacing;
    _tagsIndicator->setHidden(!_tagsIndicator->hasSomethingToShow());
    // The same room as the height formula keeps, drawn or not.
    double indicatorWidth = _indicatorWidth = TagsIndicatorView::shownWidth(_tagsIndicator->task());
    Kit::Size size{indicatorWidth, _tagsIndicator->intrinsicContentSize().height};
    _tagsIndicator->setFrame({x - size.width, lineMiddle - size.height / 2, size.width, size.height});
    if (indicatorWidth > 0)
        x -= indicatorWidth + stackSpacing;
    double dateWidth = 0;
    if (!_dueDateLabel->isHidden()) {
        Kit::Size size = _dueDateLabel->intrinsicContentSize();
        _dueDateLabel->setFrame({x - size.width, lineMiddle - size.height / 2, size.width, size.height});
        dateWidth = size.width;
    }
    _titleLabel->setFrame({titleLeading, verticalMargin, titleWidth(b.width(), dateWidth, indicatorWidth), _titleHeight});
}
