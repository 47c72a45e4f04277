#pragma once
// The decorator right under a table view. Locked, it answers the rows the
// view was last told about (a snapshot); each change of the decorated
// container is turned into a PermutationInstructions record, the snapshot
// is replaced and the change is posted; observers read the record inside
// that delivery. Unlocked, every change is passed on without a record.

#include "Foundation/ContainerDecorator.h"
#include "Foundation/PermutationInstructions.h"

#include <memory>

namespace ZFoundation {

class ContainerUIDecorator : public ContainerDecorator {
    ZF_CLASS(ContainerUIDecorator)
public:
    ContainerUIDecorator() = default;
    explicit ContainerUIDecorator(Container* decorated) : ContainerDecorator(decorated) {}

    // Takes a snapshot unless already locked (then the snapshot stays).
    void lockUI();
    // The snapshot stays but is no longer consulted.
    void unlockUI() { _locked = false; }
    bool isLockedUI() const { return _locked; }
    // The change record while the post of a locked change is delivered, else null.
    const PermutationInstructions* permutationInstructions() const { return _permutationInstructions.get(); }

    uint64_t count() override;
    Object* objectAtIndex(uint64_t index) override;
    Object* auxValue(uint64_t index, Object* key) override;
    // A change that arrives while this decorator's own post is delivered
    // waits until that post returns, so observers always see the record
    // that matches the rows they are shown.
    void decoratedContainerDidChange(Notification* notification, void* context) override;

private:
    void takeSnapshot();
    void handleLockedChange();
    void post();

    bool _locked = false;
    bool _posting = false;
    bool _changePending = false;
    ContainerRecordVector _snapshot;
    // The decorated container's rowsVersion when its rows were last those of the snapshot.
    uint64_t _snapshotVersion = 0;
    // The snapshot holds the decorated container's rows as they are, whose
    // values it then answers.
    bool _auxFromDecorated = false;
    std::unique_ptr<PermutationInstructions> _permutationInstructions;
};

} // namespace ZFoundation
