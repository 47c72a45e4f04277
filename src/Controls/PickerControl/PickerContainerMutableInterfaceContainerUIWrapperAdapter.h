#pragma once
// The picker and token-field protocols over a model container wrapper. The
// list questions, the filter and the locks go to the wrapper. Index paths
// go through the wrapper's sections: (section s, item i) is the flat index
// where section s starts, plus i; a wrapper without sections answers item i
// whatever the section. Change sets come only from a wrapper without
// sections, in section 0: a sectioned wrapper's removed rows cannot be
// placed in the sections they had before the change, so it answers none
// and the pickers reload in full. Adding, removing and committing are the
// model-specific subclasses'; here they do nothing.

#include "Controls/PickerControl/PickerContainerInterface.h"
#include "Model/Bridging/ContainerWrapper.h"

class PickerContainerMutableInterfaceContainerUIWrapperAdapter : public ZFoundation::Object,
                                                                 public PickerContainerMutableInterface {
    ZF_CLASS(PickerContainerMutableInterfaceContainerUIWrapperAdapter)
public:
    explicit PickerContainerMutableInterfaceContainerUIWrapperAdapter(ContainerWrapper* container)
        : _container(container)
    {
    }

    ContainerWrapper* container() const { return _container.get(); }

    void addObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action) override;
    void removeObserver(ZFoundation::Object* observer) override;
    bool isEmpty() const override;
    uint64_t objectsCount() const override;
    ZFoundation::ObjPtr<ZFoundation::Object> objectAtIndex(uint64_t index) const override;
    ZFoundation::ObjPtr<ZFoundation::Object> objectAtIndexPath(const Kit::IndexPath& path) const override;
    int64_t indexOfObject(const ZFoundation::Object* object) const override;
    int64_t indexForIndexPath(const Kit::IndexPath& path) const override;
    Kit::IndexPath indexPathForIndex(uint64_t index) const override;
    int64_t sectionsCount() const override;
    std::pair<uint64_t, uint64_t> rangeForSection(uint64_t section) const override;
    // The wrapper's title for the number, as its header rows answer it.
    std::u16string sectionTitle(uint64_t section) const override;
    void lockUI() override;
    void unlockUI() override;
    std::optional<std::set<Kit::IndexPath>> rowsToInsert() const override;
    std::optional<std::set<Kit::IndexPath>> rowsToRemove() const override;
    void setQuery(const std::optional<std::u16string>& query) override;

    ZFoundation::ObjPtr<ZFoundation::Object> addObject(ZFoundation::Object*) override { return {}; }
    ZFoundation::ObjPtr<ZFoundation::Object> addObjectWithTitle(const std::u16string&) override { return {}; }
    void removeObject(ZFoundation::Object*) override {}
    void commit() override {}

private:
    bool isSectioned() const;
    std::optional<std::set<Kit::IndexPath>> pathsOf(const std::optional<std::vector<uint64_t>>& rows) const;

    ZFoundation::ObjPtr<ContainerWrapper> _container;
};
