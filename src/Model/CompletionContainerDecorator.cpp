/*
 * Stands between a view and a container of task rows and answers reads from the decorated
 * container or, while filtering, from its own snapshot. setMode, lock and the decorated
 * container's notification lead to refresh, which rebuilds the snapshot and its sections, decides
 * whether observers must hear of it and posts through postAnswer. Callers change _locked or _mode
 * first, since refresh reads the new state from filtering(). unlock posts by itself, without a
 * refresh.
 */
#include "Model/CompletionContainerDecorator.h"

#include "Foundation/Dictionary.h"
#include "Model/Task.h"
#include "Model/TasksContainerSectionedByList.h"

using ZFoundation::ContainerRecord;
using ZFoundation::Object;

ZF_DEFINE_CLASS(CompletionContainerDecorator, ZFoundation::ContainerDecorator)

CompletionContainerDecorator::CompletionContainerDecorator(ZFoundation::Container* decorated)
    : ContainerDecorator(decorated)
{
    refresh(false);
}

// A row that is not a task counts as incomplete: mode 1 hides it, mode -1 shows it.
bool CompletionContainerDecorator::hides(Object* row) const
{
    Task* task = Task::ofRow(row);
    bool complete = task && task->isComplete();
    return (complete && _mode == -1) || (!complete && _mode == 1);
}

// While the post runs, _answering makes objectCountDidChange() give countChanged even when not
// filtering. Going from mode 1 to 0 needs this: filtering() is already false then, though the
// visible rows have changed.
void CompletionContainerDecorator::postAnswer(bool countChanged, bool passedOn)
{
    _countAnswer = countChanged;
    _answering = true;
    if (passedOn)
        passOnDecoratedChange();
    else
        postOwnChange();
    _answering = false;
}

bool CompletionContainerDecorator::refresh(bool flag)
{
    // Despite its name this is the state from now on, as the caller has already set it; flag says
    // that it has just switched. Both true: filtering starts; flag alone: it stops; before alone:
    // it goes on.
    bool before = filtering();
    ZFoundation::Container* d = decorated();
    uint64_t n = d ? d->count() : 0;
    bool own = false;
    bool extra = false;
    // Unfiltered, the rows and sections are the decorated container's: a
    // snapshot is needed only to filter, or to compare with the last one
    // when filtering stops.
    if (before || flag) {
        bool leftOut = false;
        ZFoundation::ContainerRecordVector fresh;
        for (uint64_t i = 0; i < n; ++i) {
            if (hides(d->objectAtIndex(i))) {
                leftOut = true;
                continue;
            }
            fresh.append(decoratedRecordAtIndex(i));
        }
        bool differs = fresh.count() != _snapshot.count();
        for (uint64_t i = 0; !differs && i < fresh.count(); ++i)
            differs = !fresh.at(i).isEqual(_snapshot.at(i));
        // While filtering goes on or stops, the new rows are compared with the last snapshot. When
        // it starts, that snapshot says nothing about what was shown, so extra asks whether a row
        // was left out: 10 rows with 3 hidden are a change, 10 with none hidden are not.
        own = before ? (!flag && differs) : (flag && differs);
        extra = flag && leftOut && before;
        if (before) {
            // Assigned before updateSections(), because count() and recordAtIndex() answer from
            // it.
            _snapshot = fresh;
            updateSections();
        }
    }
    if (!before) {
        _snapshot.removeAll();
        removeAllSections();
    }
    _shownCount = before ? _snapshot.count() : n;

    if (own || extra) {
        postAnswer(true, false);
        return true;
    }
    if (d && (d->objectCountDidChange() || d->objectContentDidChange() || d->objectOrderDidChange() ||
              d->sectioningDidChange())) {
        // Unfiltered before and after: the decorated container's rows as they are.
        postAnswer(d->objectCountDidChange(), !before && !flag);
        return true;
    }
    return false;
}

void CompletionContainerDecorator::setMode(int32_t mode)
{
    if (mode == _mode)
        return;
    // Only a locked decorator going to or from mode 0 switches filtering; from 1 to -1 it goes on
    // with other rows.
    bool switches = _locked && ((_mode == 0) != (mode == 0));
    _mode = mode;
    _changingMode = true;
    refresh(switches);
    _changingMode = false;
}

void CompletionContainerDecorator::lock()
{
    if (_locked)
        return;
    _locked = true;
    refresh(_mode != 0);
}

void CompletionContainerDecorator::unlock()
{
    if (!_locked)
        return;
    _locked = false;
    // The count is from the last refresh. With 7 of 10 rows shown a count change is posted, with
    // 10 of 10 nothing is.
    uint64_t shown = _shownCount;
    uint64_t all = decorated() ? decorated()->count() : 0;
    _countAnswer = shown != all;
    _answering = true;
    if (shown != all)
        postOwnChange();
    _answering = false;
}

void CompletionContainerDecorator::decoratedContainerDidChange(ZFoundation::Notification*, void*)
{
    ZFoundation::ObjPtr<Object> keep(this); // an observer may drop the last reference
    // A true answer means refresh has posted. While filtering, false means that the visible rows
    // stayed the same and no change was reported, so it stops here.
    if (refresh(false) || filtering())
        return;
    passOnDecoratedChange();
}

uint64_t CompletionContainerDecorator::count()
{
    return filtering() ? _snapshot.count() : ContainerDecorator::count();
}

Object* CompletionContainerDecorator::objectAtIndex(uint64_t index)
{
    if (!filtering())
        return ContainerDecorator::objectAtIndex(index);
    return index < _snapshot.count() ? _snapshot.at(index).object.get() : nullptr;
}

Object* CompletionContainerDecorator::auxValue(uint64_t index, Object* key)
{
    if (!filtering())
        return ContainerDecorator::auxValue(index, key);
    if (index >= _snapshot.count())
        return nullptr;
    ZFoundation::Dictionary* values = _snapshot.at(index).auxValues.get();
    return values ? values->objectForKey(key) : nullptr;
}

ContainerRecord CompletionContainerDecorator::recordAtIndex(uint64_t index)
{
    if (!filtering())
        return ContainerDecorator::recordAtIndex(index);
    return index < _snapshot.count() ? _snapshot.at(index) : ContainerRecord{};
}

bool CompletionContainerDecorator::objectCountDidChange()
{
    return filtering() || _answering ? _countAnswer : ContainerDecorator::objectCountDidChange();
}

bool CompletionContainerDecorator::rowsOfChange(std::vector<uint64_t>& left, std::vector<uint64_t>& came)
{
    // The rows named are the decorated container's; filtering may put them at other indexes.
    return !filtering() && ContainerDecorator::rowsOfChange(left, came);
}

uint64_t CompletionContainerDecorator::sectionsCount()
{
    // Naming Container goes past the decorator's forwarding to the sections refresh built for the
    // snapshot.
    return filtering() ? Container::sectionsCount() : ContainerDecorator::sectionsCount();
}

ZFoundation::TRange CompletionContainerDecorator::rangeForSectionAtIndex(uint64_t index)
{
    return filtering() ? Container::rangeForSectionAtIndex(index) : ContainerDecorator::rangeForSectionAtIndex(index);
}

ZFoundation::Section* CompletionContainerDecorator::sectionAtIndex(uint64_t index)
{
    return filtering() ? Container::sectionAtIndex(index) : ContainerDecorator::sectionAtIndex(index);
}

bool CompletionContainerDecorator::isRecordOutOfScope(const ContainerRecord& record)
{
    if (ContainerDecorator::isRecordOutOfScope(record))
        return true;
    return filtering() && _changingMode && hides(record.object.get());
}
