/*
 * Forwards container queries to a wrapped container and relays its changes. Construction
 * subscribes to the wrapped container's notification and free() unsubscribes. While a change is
 * posted, _passingOn tells rowsOfChange whether the wrapped container's row positions also hold
 * for this decorator, so observers have to ask during the delivery.
 */
#include "Foundation/ContainerDecorator.h"

namespace ZFoundation {

ZF_DEFINE_ABSTRACT_CLASS(ContainerDecorator, Container)

ContainerDecorator::ContainerDecorator(Container* decorated) : _decorated(decorated)
{
    // Asking for the notification also creates it, so later posts by the decorated container reach
    // this handler.
    if (_decorated)
        _decorated->changeNotification()->addObserver<&ContainerDecorator::decoratedContainerDidChange>(this, this);
}

ContainerRecordVector ContainerDecorator::decoratedRecords()
{
    ContainerRecordVector records;
    uint64_t n = _decorated ? _decorated->count() : 0;
    records.reserve(n);
    // Goes through the virtual decoratedRecordAtIndex, so a subclass's override shapes these
    // records too.
    for (uint64_t i = 0; i < n; ++i)
        records.append(decoratedRecordAtIndex(i));
    return records;
}

void ContainerDecorator::passOnDecoratedChange()
{
    // The earlier value is restored rather than cleared, because posts can nest: an own change
    // posted during a passed-on one sets the flag to false, then back to true for the remaining
    // observers.
    bool was = _passingOn;
    _passingOn = true;
    postChangeNotification();
    _passingOn = was;
}

void ContainerDecorator::postOwnChange()
{
    bool was = _passingOn;
    _passingOn = false;
    postChangeNotification();
    _passingOn = was;
}

bool ContainerDecorator::rowsOfChange(std::vector<uint64_t>& left, std::vector<uint64_t>& came)
{
    // When no change is being passed on, the answer is false and neither vector is touched.
    return _passingOn && _decorated && _decorated->rowsOfChange(left, came);
}

void ContainerDecorator::free()
{
    // Unsubscribes while _decorated is still held, so that a later post cannot call into a freed
    // decorator.
    if (_decorated)
        _decorated->changeNotification()->removeObserver(this);
    Container::free();
}

// Forwarding; a decorator without a decorated container answers empty.
#define ZF_FORWARD(call, fallback) return _decorated ? _decorated->call : fallback

// indexOfObject and rowsVersion are not forwarded here. The inherited indexOfObject searches
// through count() and objectAtIndex(), so it follows a subclass's own rows, and rowsVersion stays
// 0 unless overridden.
uint64_t ContainerDecorator::count() { ZF_FORWARD(count(), 0); }
Object* ContainerDecorator::objectAtIndex(uint64_t index) { ZF_FORWARD(objectAtIndex(index), nullptr); }
uint64_t ContainerDecorator::persistentCount() { ZF_FORWARD(persistentCount(), 0); }
Object* ContainerDecorator::auxValue(uint64_t index, Object* key) { ZF_FORWARD(auxValue(index, key), nullptr); }
bool ContainerDecorator::objectCountDidChange() { ZF_FORWARD(objectCountDidChange(), false); }
bool ContainerDecorator::objectContentDidChange() { ZF_FORWARD(objectContentDidChange(), false); }
bool ContainerDecorator::objectOrderDidChange() { ZF_FORWARD(objectOrderDidChange(), false); }
bool ContainerDecorator::supportsSectioning() { ZF_FORWARD(supportsSectioning(), false); }
uint64_t ContainerDecorator::sectionsCount() { ZF_FORWARD(sectionsCount(), 0); }
TRange ContainerDecorator::rangeForSectionAtIndex(uint64_t index) { ZF_FORWARD(rangeForSectionAtIndex(index), TRange{}); }
Section* ContainerDecorator::sectionAtIndex(uint64_t index) { ZF_FORWARD(sectionAtIndex(index), nullptr); }
SortDescriptors ContainerDecorator::sortDescriptors() { ZF_FORWARD(sortDescriptors(), SortDescriptors{}); }
IChangeObserving* ContainerDecorator::changeObserving() { ZF_FORWARD(changeObserving(), nullptr); }
ContainerRecord ContainerDecorator::recordAtIndex(uint64_t index) { ZF_FORWARD(recordAtIndex(index), ContainerRecord{}); }
bool ContainerDecorator::isRecordOutOfScope(const ContainerRecord& record) { ZF_FORWARD(isRecordOutOfScope(record), false); }
bool ContainerDecorator::isSameSection(const ContainerRecord& first, const ContainerRecord& other)
{
    ZF_FORWARD(isSameSection(first, other), true);
}
String* ContainerDecorator::sectionTitleForRecords(const ContainerRecordVector& records)
{
    // Both branches hand the caller a new object to own.
    ZF_FORWARD(sectionTitleForRecords(records), new String());
}
Object* ContainerDecorator::sectionKeyForRecords(const ContainerRecordVector& records)
{
    ZF_FORWARD(sectionKeyForRecords(records), new String());
}

// Kept apart from recordAtIndex so that a subclass which overrides that with its own rows, as the
// flat sectioning decorator does, can still read the wrapped container's records.
ContainerRecord ContainerDecorator::decoratedRecordAtIndex(uint64_t index) { ZF_FORWARD(recordAtIndex(index), ContainerRecord{}); }

#undef ZF_FORWARD

} // namespace ZFoundation
