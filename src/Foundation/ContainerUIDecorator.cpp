#include "Foundation/ContainerUIDecorator.h"

namespace ZFoundation {

ZF_DEFINE_CLASS(ContainerUIDecorator, ContainerDecorator)

void ContainerUIDecorator::lockUI()
{
    if (_locked)
        return;
    _locked = true;
    takeSnapshot();
}

void ContainerUIDecorator::takeSnapshot()
{
    _auxFromDecorated = false;
    _snapshot.assign(decoratedRecords());
    _snapshotVersion = decorated() ? decorated()->rowsVersion() : 0;
    updateSections();
}

uint64_t ContainerUIDecorator::count() { return _locked ? _snapshot.count() : ContainerDecorator::count(); }

Object* ContainerUIDecorator::objectAtIndex(uint64_t index)
{
    return _locked ? _snapshot[index].object.get() : ContainerDecorator::objectAtIndex(index);
}

Object* ContainerUIDecorator::auxValue(uint64_t index, Object* key)
{
    if (!_locked || _auxFromDecorated)
        return ContainerDecorator::auxValue(index, key);
    const ContainerRecord& record = _snapshot[index];
    return record.auxValues ? record.auxValues->objectForKey(key) : nullptr;
}

void ContainerUIDecorator::decoratedContainerDidChange(Notification*, void*)
{
    if (_posting) {
        _changePending = true;
        return;
    }
    ObjPtr<Object> keep(this);
    do {
        _changePending = false;
        if (_locked)
            handleLockedChange();
        else
            post();
    } while (_changePending);
}

void ContainerUIDecorator::handleLockedChange()
{
    // The very same rows in the same order: the snapshot stands, and the
    // rows' values are the decorated container's own. A container that
    // tells its rows' version spares the comparison while it keeps them.
    Container* source = decorated();
    uint64_t version = source ? source->rowsVersion() : 0;
    bool same = version != 0 && version == _snapshotVersion;
    if (!same) {
        uint64_t n = source ? source->count() : 0;
        same = n == _snapshot.count();
        for (uint64_t i = 0; same && i < n; ++i)
            same = source->objectAtIndex(i) == _snapshot[i].object.get();
    }
    _snapshotVersion = version;
    if (same) {
        _permutationInstructions = std::make_unique<PermutationInstructions>();
        _auxFromDecorated = true;
        bool sectionsChanged = updateSections();
        if (sectionsChanged || source->objectContentDidChange())
            post();
        _permutationInstructions.reset();
        return;
    }
    _auxFromDecorated = false;
    ContainerRecordVector fresh = decoratedRecords();
    bool changed = fresh.count() != _snapshot.count();
    for (uint64_t i = 0; !changed && i < fresh.count(); ++i)
        changed = !fresh[i].isEqual(_snapshot[i]);
    // The same rows in the same order: nothing to remove, insert or move.
    _permutationInstructions = std::make_unique<PermutationInstructions>();
    if (changed)
        _permutationInstructions->compute(_snapshot, fresh);
    _snapshot.assign(fresh);

    bool sectionsChanged = updateSections();
    if (changed || sectionsChanged || decorated()->objectContentDidChange())
        post();
    _permutationInstructions.reset();
}

void ContainerUIDecorator::post()
{
    _posting = true;
    postChangeNotification();
    _posting = false;
}

} // namespace ZFoundation
