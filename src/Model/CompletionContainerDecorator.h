#pragma once
// Filters a container of task rows by completion while a view holds it
// locked: mode -1 shows only incomplete tasks, 1 only completed ones, 0
// every task. While filtering it answers from a snapshot of the passing
// rows, taken at every change of the decorated container, with sections of
// its own (none is kept while not filtering); a change of the visible rows is posted as a count change, and a
// change that leaves them as they were is passed on only when the decorated
// container reported one. Main thread.

#include "Foundation/ContainerDecorator.h"
#include "Foundation/ContainerRecord.h"

class CompletionContainerDecorator : public ZFoundation::ContainerDecorator {
    ZF_CLASS(CompletionContainerDecorator)
public:
    CompletionContainerDecorator() = default;
    explicit CompletionContainerDecorator(ZFoundation::Container* decorated);

    int32_t mode() const { return _mode; }
    void setMode(int32_t mode);
    bool isLocked() const { return _locked; }
    void lock();
    // Posts a count change when the decorated container has more rows than
    // were shown.
    void unlock();

    uint64_t count() override;
    ZFoundation::Object* objectAtIndex(uint64_t index) override;
    ZFoundation::Object* auxValue(uint64_t index, ZFoundation::Object* key) override;
    bool objectCountDidChange() override;
    // The decorated container's while its change is passed on unfiltered.
    bool rowsOfChange(std::vector<uint64_t>& left, std::vector<uint64_t>& came) override;
    uint64_t sectionsCount() override;
    ZFoundation::TRange rangeForSectionAtIndex(uint64_t index) override;
    ZFoundation::Section* sectionAtIndex(uint64_t index) override;
    ZFoundation::ContainerRecord recordAtIndex(uint64_t index) override;
    // Also, while a new mode is applied, a record the new mode hides.
    bool isRecordOutOfScope(const ZFoundation::ContainerRecord& record) override;
    void decoratedContainerDidChange(ZFoundation::Notification*, void*) override;

private:
    bool filtering() const { return _locked && _mode != 0; }
    bool hides(ZFoundation::Object* row) const;
    // Takes a new snapshot when filtering; posts and answers true when a
    // change is due. `flag`: the caller switches filtering on or off.
    bool refresh(bool flag);
    // `passedOn`: the decorated container's change, its rows shown as they are.
    void postAnswer(bool countChanged, bool passedOn);

    bool _locked = false;
    ZFoundation::ContainerRecordVector _snapshot;
    // The rows shown at the last refresh: the snapshot's, or all.
    uint64_t _shownCount = 0;
    int32_t _mode = 0;
    bool _changingMode = false;
    bool _answering = false;
    bool _countAnswer = false;
};
