#include "Foundation/ContainerUXDecorator.h"

#include "Foundation/IChangeObserving.h"

#include <algorithm>
#include <vector>

namespace ZFoundation {

ZF_DEFINE_CLASS(ContainerUXDecorator, ContainerDecorator)

namespace {
uint64_t bucketsFor(uint64_t rows) { return std::clamp<uint64_t>(rows, 1, 14336); }
} // namespace

void ContainerUXDecorator::lockUX()
{
    std::lock_guard lock(_mutex);
    if (_locked || !decorated())
        return;
    _locked = true;
    takeSnapshot();
    if (IChangeObserving* commits = decorated()->changeObserving()) {
        _observedCommits = commits->changeNotification();
        _observedCommits->addObserver<&ContainerUXDecorator::objectsDidChange>(this, this);
    }
}

void ContainerUXDecorator::unlockUX()
{
    ObjPtr<Object> keep(this); // an observer of the post may drop the last reference
    std::lock_guard lock(_mutex);
    if (!_locked)
        return;
    _locked = false;
    _unlocking = true;
    _countChanged = _orderChanged = _sectioningChanged = _contentChanged = false;

    Container* source = decorated();
    uint64_t n = source->count();
    if (n != _snapshot.count()) {
        _countChanged = true;
    } else if (hasChangeNotification()) {
        for (uint64_t i = 0; i < n && !_countChanged; ++i)
            _countChanged = source->objectAtIndex(i) != _snapshot[i].object.get();
    }
    // Dropped before the post, so an observer may lock again from inside it.
    _snapshot.removeAll();
    stopObservingCommits();
    if (_countChanged)
        postOwnChange();
    _unlocking = false;
}

void ContainerUXDecorator::takeSnapshot()
{
    _snapshot.assign(decoratedRecords());
    updateSections();
}

void ContainerUXDecorator::sortSnapshot()
{
    SortDescriptors descriptors = decorated()->sortDescriptors();
    _snapshot.sort([&](const ContainerRecord& a, const ContainerRecord& b) {
        return SortDescriptor::compareObjects(a.object.get(), b.object.get(), descriptors) < 0;
    });
}

void ContainerUXDecorator::mergeDecoratedChange()
{
    Container* source = decorated();
    uint64_t n = source->count();
    uint64_t shown = _snapshot.count();

    // The decorated rows (current records), then the held rows not among them.
    ContainerRecordHashTable members(bucketsFor(n + shown));
    ContainerRecordHashTable before(bucketsFor(shown));
    std::vector<ContainerRecord> merged;
    merged.reserve(n + shown);
    for (uint64_t i = 0; i < n; ++i) {
        ContainerRecord record = decoratedRecordAtIndex(i);
        if (members.add(record))
            merged.push_back(std::move(record));
    }
    for (const ContainerRecord& record : _snapshot) {
        before.add(record);
        if (members.add(record))
            merged.push_back(record);
    }
    std::erase_if(merged, [&](const ContainerRecord& r) { return source->isRecordOutOfScope(r); });

    // Stable over the order above, so rows that tie keep it.
    SortDescriptors descriptors = source->sortDescriptors();
    std::stable_sort(merged.begin(), merged.end(), [&](const ContainerRecord& a, const ContainerRecord& b) {
        return SortDescriptor::compareObjects(a.object.get(), b.object.get(), descriptors) < 0;
    });

    bool sameRows = merged.size() == before.count();
    for (size_t i = 0; sameRows && i < merged.size(); ++i)
        sameRows = before.containsObject(merged[i]);
    bool reordered = false;
    for (size_t i = 0; sameRows && !reordered && i < merged.size(); ++i)
        reordered = !merged[i].isEqual(_snapshot[i]);

    ContainerRecordVector sorted;
    sorted.reserve(merged.size());
    for (ContainerRecord& record : merged)
        sorted.append(record);
    _snapshot.assign(sorted);
    bool sectionsDiffer = updateSections();

    IChangeObserving* commits = source->changeObserving();
    if (commits && !_contentChanged) {
        for (const ContainerRecord& record : _snapshot) {
            if (commits->concernsObject(record.object.get()) == 1) {
                _contentChanged = true;
                break;
            }
        }
    }

    if (!sameRows || reordered || sectionsDiffer || _contentChanged) {
        _countChanged = _countChanged || !sameRows;
        _orderChanged = _orderChanged || reordered;
        _sectioningChanged = sameRows && !reordered && sectionsDiffer ? !_countChanged : false;
        postOwnChange();
    }
}

void ContainerUXDecorator::objectsDidChange(Notification*, void*)
{
    Container* source = decorated();
    IChangeObserving* commits = source->changeObserving();
    if (!_locked || !commits)
        return;
    ObjPtr<Object> keep(this);
    uint64_t n = _snapshot.count();
    for (uint64_t i = 0; i < n; ++i) {
        Object* object = _snapshot[i].object.get();
        int concern = commits->concernsObject(object);
        if (concern == 0 || source->indexOfObject(object) != -1)
            continue;
        if (concern == 2) {
            _contentChanged = false;
            mergeDecoratedChange();
        } else {
            // A held row was edited: it takes its new sorted place.
            _countChanged = _orderChanged = false;
            _contentChanged = true;
            sortSnapshot();
            _sectioningChanged = updateSections();
            postOwnChange();
        }
        return;
    }
}

void ContainerUXDecorator::decoratedContainerDidChange(Notification*, void*)
{
    if (!_locked) {
        passOnDecoratedChange();
        return;
    }
    ObjPtr<Object> keep(this);
    _countChanged = _orderChanged = _sectioningChanged = false;
    _contentChanged = decorated()->objectContentDidChange();
    mergeDecoratedChange();
}

void ContainerUXDecorator::stopObservingCommits()
{
    if (_observedCommits) {
        _observedCommits->removeObserver(this);
        _observedCommits = nullptr;
    }
}

void ContainerUXDecorator::free()
{
    stopObservingCommits();
    ContainerDecorator::free();
}

uint64_t ContainerUXDecorator::count() { return showsSnapshot() ? _snapshot.count() : ContainerDecorator::count(); }

Object* ContainerUXDecorator::objectAtIndex(uint64_t index)
{
    return showsSnapshot() ? _snapshot[index].object.get() : ContainerDecorator::objectAtIndex(index);
}

Object* ContainerUXDecorator::auxValue(uint64_t index, Object* key)
{
    if (!showsSnapshot())
        return ContainerDecorator::auxValue(index, key);
    const ContainerRecord& record = _snapshot[index];
    return record.auxValues ? record.auxValues->objectForKey(key) : nullptr;
}

ContainerRecord ContainerUXDecorator::recordAtIndex(uint64_t index)
{
    return showsSnapshot() ? _snapshot[index] : ContainerDecorator::recordAtIndex(index);
}

bool ContainerUXDecorator::objectCountDidChange()
{
    return answersFlags() ? _countChanged : ContainerDecorator::objectCountDidChange();
}

bool ContainerUXDecorator::objectContentDidChange()
{
    return answersFlags() ? _contentChanged : ContainerDecorator::objectContentDidChange();
}

bool ContainerUXDecorator::objectOrderDidChange()
{
    return answersFlags() ? _orderChanged : ContainerDecorator::objectOrderDidChange();
}

bool ContainerUXDecorator::sectioningDidChange()
{
    return answersFlags() ? _sectioningChanged : supportsSectioning();
}

uint64_t ContainerUXDecorator::sectionsCount()
{
    return showsSnapshot() ? Container::sectionsCount() : ContainerDecorator::sectionsCount();
}

TRange ContainerUXDecorator::rangeForSectionAtIndex(uint64_t index)
{
    return showsSnapshot() ? Container::rangeForSectionAtIndex(index) : ContainerDecorator::rangeForSectionAtIndex(index);
}

bool ContainerUXDecorator::rowsOfChange(std::vector<uint64_t>& left, std::vector<uint64_t>& came)
{
    return !answersFlags() && ContainerDecorator::rowsOfChange(left, came);
}

Section* ContainerUXDecorator::sectionAtIndex(uint64_t index)
{
    return showsSnapshot() ? Container::sectionAtIndex(index) : ContainerDecorator::sectionAtIndex(index);
}

} // namespace ZFoundation
