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
    _snapshot.assign(decoratedRecords());
    updateSections();
}

uint64_t ContainerUIDecorator::count() { return _locked ? _snapshot.count() : ContainerDecorator::count(); }

Object* ContainerUIDecorator::objectAtIndex(uint64_t index)
{
    return _locked ? _snapshot[index].object.get() : ContainerDecorator::objectAtIndex(index);
}

Object* ContainerUIDecorator::auxValue(uint64_t index, Object* key)
{
    if (!_locked)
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
