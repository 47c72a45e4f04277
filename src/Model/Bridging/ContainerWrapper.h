#pragma once
// The user interface's handle on one list of model objects: a decorated
// model container (the outermost decorator of its stack; the innermost
// container is the root). It answers rows, sections and index paths, hands
// out one wrapper per row through a wrapper factory, keeps the views'
// change observers and offers what the decorators of its stack offer.
// Main thread; the containers guard their own tables.

#include "Foundation/ContainerDecorator.h"
#include "Model/Bridging/ContainerWrapperInterfaces.h"
#include "Model/Bridging/ObjectWrapper.h"
#include "Model/Bridging/ObserverProxyTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZFoundation {
class Container;
class ContainerFlatSectioningDecorator;
class ContainerUIDecorator;
class ContainerUXDecorator;
class FilteringDecorator;
struct TRange;
} // namespace ZFoundation

class WrapperFactory;

// A row within a section; both all-ones when no section holds the row.
struct IndexPath {
    uint64_t item = 0;
    uint64_t section = 0;
    bool operator==(const IndexPath&) const = default;
};

class ContainerWrapper : public ObjectWrapper,
                         public ContainerUIWrapper,
                         public ContainerUXWrapper,
                         public ContainerFlatSectioningWrapper,
                         public FilteringWrapper {
    ZF_CLASS(ContainerWrapper)
public:
    static constexpr uint64_t NotFound = ~uint64_t(0);

    // `factory` wraps the rows and outlives the wrapper.
    ContainerWrapper(ZFoundation::Container* container, WrapperFactory* factory);
    ~ContainerWrapper() override;

    WrapperFactory* wrapperFactory() const { return _wrapperFactory; }
    // The outermost container of the stack, and the innermost one. Borrowed.
    ZFoundation::Container* container() const;
    ZFoundation::Container* rootContainer() const;

    virtual uint64_t objectsCount() const;
    virtual uint64_t persistentObjectsCount() const;
    virtual bool isEmpty() const { return objectsCount() == 0; }
    // The factory's wrapper of the row at the flat index, or null.
    virtual ZFoundation::ObjPtr<ObjectWrapper> objectAtIndex(uint64_t index) const;
    virtual ZFoundation::ObjPtr<ObjectWrapper> objectAtIndexPath(IndexPath path) const;
    // A row wrapper is looked up by its row object, any other wrapper by
    // its object; NotFound when absent.
    virtual uint64_t indexOfObject(const ObjectWrapper* wrapper) const;

    virtual bool supportsSectioning() const;
    virtual uint64_t sectionsCount() const;
    // {location, length} in flat indexes.
    std::pair<uint64_t, uint64_t> rangeForSectionAtIndex(uint64_t section) const;
    std::u16string titleForSectionAtIndex(uint64_t section) const;
    IndexPath indexPathAtIndex(uint64_t index) const;
    // The row's auxiliary value under the key as a boolean; false when there
    // is none or it is no number.
    bool boolForAuxKey(const char* key, uint64_t index) const;

    // The action runs, with no argument, at each change the outermost
    // container posts; the flags describe that change.
    virtual void addChangeObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action);
    virtual void removeChangeObserver(ZFoundation::Object* observer);
    bool objectCountDidChange() const;
    bool objectContentDidChange() const;
    bool objectOrderDidChange() const;
    // Inside a change notification: what the change did to the rows. Row
    // moves come from a locked UI decorator; without one a change of count
    // or order is a reload. Rows that stayed are updated as
    // updatedRowsOfDeliveredChange says.
    ContainerChange deliveredChange();
    // The same for the root container: stored changes whatever is shown.
    virtual void addPersistentChangeObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action);
    virtual void removePersistentChangeObserver(ZFoundation::Object* observer);
    bool persistentObjectCountDidChange() const;

    // The first decorator of the kind from the outside in (an idle one
    // counts as UX), or null. Borrowed.
    ZFoundation::ContainerUIDecorator* decoratorUI() const;
    ZFoundation::ContainerUXDecorator* decoratorUX() const;
    ZFoundation::ContainerFlatSectioningDecorator* decoratorFlat() const;
    ZFoundation::FilteringDecorator* decoratorFiltering() const;
    virtual ContainerUIWrapper* interfaceUI();
    virtual ContainerUXWrapper* interfaceUX();
    ContainerFlatSectioningWrapper* interfaceFlat();
    FilteringWrapper* interfaceFiltering();

    // Each needs its decorator (see the interface accessors).
    void lockUI() override;
    void unlockUI() override;
    std::optional<std::vector<uint64_t>> rowsToRemove() const override;
    std::optional<std::vector<uint64_t>> rowsToInsert() const override;
    std::optional<std::vector<RowMove>> rowsToMove() const override;
    void lockUX() override;
    void unlockUX() override;
    bool isLockedUX() const override;
    bool isSectionHeaderRowAtIndex(uint64_t row) const override;
    std::u16string sectionTitleForRowAtIndex(uint64_t row) const override;
    int64_t numberOfObjectsInSectionForRowAtIndex(uint64_t row) const override;
    std::vector<uint64_t> sectionHeaderIndexes() const override;
    std::optional<std::u16string> query() const override;
    void setQuery(const std::optional<std::u16string>& query) override;

    // The wrapper, then one block per container from the outside in: class
    // and address, " LOCKED"/" UNLOCKED" for a UX decorator, the rows and
    // the sections ("NONE" without sectioning).
    std::u16string description() const override;

protected:
    // Fills `change.updated` (or its everyRowUpdated) for a change whose
    // rows are known: here every row when the change reports content.
    virtual void updatedRowsOfDeliveredChange(ContainerChange& change);
    // The first container of the stack that is a T, or null.
    template <class T>
    T* findInStack() const;

private:
    WrapperFactory* _wrapperFactory;
    ObserverProxyTable _observers;
    ObserverProxyTable _persistentObservers;
    // The flat sectioning decorator, asked for at every row a table
    // measures: found once for the container it was found under, as a
    // stack's decorators never change.
    mutable ZFoundation::Object* _flatFoundFor = nullptr;
    mutable ZFoundation::ContainerFlatSectioningDecorator* _flat = nullptr;
};

template <class T>
T* ContainerWrapper::findInStack() const
{
    for (ZFoundation::Container* c = container(); c;) {
        if (auto* found = dynamic_cast<T*>(c))
            return found;
        auto* decorator = dynamic_cast<ZFoundation::ContainerDecorator*>(c);
        c = decorator ? decorator->decorated() : nullptr;
    }
    return nullptr;
}
