#pragma once
// Keeps what the user sees steady while the user works with it. Locked, it
// shows a snapshot into which each change of the decorated container is
// merged: rows that merely left the decorated container stay (until it
// declares them out of scope), new rows come in, and the rows are kept
// sorted by the decorated container's sort descriptors. The change-kind
// queries then answer what the merge changed. Unlocking lets the held rows
// go in one change.

#include "Foundation/ContainerDecorator.h"

#include <mutex>

namespace ZFoundation {

class ContainerUXDecorator : public ContainerDecorator {
    ZF_CLASS(ContainerUXDecorator)
public:
    ContainerUXDecorator() = default;
    explicit ContainerUXDecorator(Container* decorated) : ContainerDecorator(decorated) {}

    // Takes a snapshot and follows the decorated container's commits
    // (IChangeObserving), unless already locked.
    void lockUX();
    // Posts once (countChanged) when the shown rows differ from the
    // decorated container's, then drops the snapshot.
    void unlockUX();
    bool isLockedUX() const { return _locked; }

    // The snapshot becomes the decorated container's rows; sections follow.
    virtual void takeSnapshot();
    // Merges the decorated container's current rows into the snapshot and
    // posts when something the user sees changed.
    virtual void mergeDecoratedChange();

    uint64_t count() override;
    Object* objectAtIndex(uint64_t index) override;
    Object* auxValue(uint64_t index, Object* key) override;
    ContainerRecord recordAtIndex(uint64_t index) override;
    bool objectCountDidChange() override;
    bool objectContentDidChange() override;
    bool objectOrderDidChange() override;
    bool sectioningDidChange() override;
    uint64_t sectionsCount() override;
    TRange rangeForSectionAtIndex(uint64_t index) override;
    Section* sectionAtIndex(uint64_t index) override;
    // The decorated container's while its change is passed on unlocked.
    bool rowsOfChange(std::vector<uint64_t>& left, std::vector<uint64_t>& came) override;
    void decoratedContainerDidChange(Notification* notification, void* context) override;

protected:
    // A decorator freed while locked stops following commits first.
    void free() override;

private:
    // The handler of the decorated container's commit notification.
    void objectsDidChange(Notification* notification, void* context);
    void stopObservingCommits();
    void sortSnapshot();
    bool showsSnapshot() const { return _locked; }
    bool answersFlags() const { return _locked || _unlocking; }

    std::recursive_mutex _mutex;
    ContainerRecordVector _snapshot;
    bool _locked = false;
    bool _unlocking = false;
    bool _countChanged = false;
    bool _orderChanged = false;
    bool _sectioningChanged = false;
    bool _contentChanged = false;
    Notification* _observedCommits = nullptr;
};

} // namespace ZFoundation
