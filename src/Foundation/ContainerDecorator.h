#pragma once
// A container that wraps another: every query is forwarded, and the
// decorator observes the decorated container's change notification with
// decoratedContainerDidChange until it is freed.

#include "Foundation/Container.h"

namespace ZFoundation {

class ContainerDecorator : public Container {
    ZF_CLASS(ContainerDecorator)
public:
    Container* decorated() const { return _decorated.get(); }

    uint64_t count() override;
    Object* objectAtIndex(uint64_t index) override;
    uint64_t persistentCount() override;
    Object* auxValue(uint64_t index, Object* key) override;
    bool objectCountDidChange() override;
    bool objectContentDidChange() override;
    bool objectOrderDidChange() override;
    bool supportsSectioning() override;
    uint64_t sectionsCount() override;
    TRange rangeForSectionAtIndex(uint64_t index) override;
    Section* sectionAtIndex(uint64_t index) override;
    SortDescriptors sortDescriptors() override;
    IChangeObserving* changeObserving() override;
    ContainerRecord recordAtIndex(uint64_t index) override;
    bool isRecordOutOfScope(const ContainerRecord& record) override;
    bool isSameSection(const ContainerRecord& first, const ContainerRecord& other) override;
    String* sectionTitleForRecords(const ContainerRecordVector& records) override;
    Object* sectionKeyForRecords(const ContainerRecordVector& records) override;

    // The decorated container's, while passOnDecoratedChange posts.
    bool rowsOfChange(std::vector<uint64_t>& left, std::vector<uint64_t>& came) override;

    // The handler of the decorated container's change notification.
    virtual void decoratedContainerDidChange(Notification* notification, void* context) = 0;
    virtual ContainerRecord decoratedRecordAtIndex(uint64_t index);

protected:
    // Without a decorated container (class factories) every query answers empty.
    ContainerDecorator() = default;
    explicit ContainerDecorator(Container* decorated);
    // Stops observing the decorated container, then frees.
    void free() override;
    // Every row of the decorated container, in order.
    ContainerRecordVector decoratedRecords();
    // Posts the change notification for the decorated container's change
    // being delivered, whose rows this decorator shows as they are.
    void passOnDecoratedChange();
    // Posts a change of this decorator's own making (rowsOfChange answers
    // false meanwhile, also inside a change passed on).
    void postOwnChange();

private:
    ObjPtr<Container> _decorated;
    bool _passingOn = false;
};

} // namespace ZFoundation
