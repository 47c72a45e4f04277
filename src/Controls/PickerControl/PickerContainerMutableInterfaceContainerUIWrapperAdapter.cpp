/*
 * Answers the pickers' container questions by forwarding them to a model container wrapper and
 * translating the results. Index paths and flat indexes are converted in both directions according
 * to whether the wrapper supports sections, and the wrapper's own not-found value becomes the one
 * the pickers expect. Locks, change sets and the filter go through optional parts of the wrapper.
 * With no wrapper, it acts as an empty list.
 */
#include "Controls/PickerControl/PickerContainerMutableInterfaceContainerUIWrapperAdapter.h"

ZF_DEFINE_ROOT_CLASS(PickerContainerMutableInterfaceContainerUIWrapperAdapter)

using ZFoundation::ObjPtr;

void PickerContainerMutableInterfaceContainerUIWrapperAdapter::addObserver(ZFoundation::Object* observer,
                                                                           ObserverProxyTable::Action action)
{
    // Without a container the registration is dropped, not kept for later.
    if (_container)
        _container->addChangeObserver(observer, action);
}

void PickerContainerMutableInterfaceContainerUIWrapperAdapter::removeObserver(ZFoundation::Object* observer)
{
    if (_container)
        _container->removeChangeObserver(observer);
}

bool PickerContainerMutableInterfaceContainerUIWrapperAdapter::isEmpty() const
{
    return !_container || _container->isEmpty();
}

uint64_t PickerContainerMutableInterfaceContainerUIWrapperAdapter::objectsCount() const
{
    return _container ? _container->objectsCount() : 0;
}

ObjPtr<ZFoundation::Object> PickerContainerMutableInterfaceContainerUIWrapperAdapter::objectAtIndex(uint64_t index) const
{
    return _container ? ObjPtr<ZFoundation::Object>(_container->objectAtIndex(index)) : nullptr;
}

ObjPtr<ZFoundation::Object>
PickerContainerMutableInterfaceContainerUIWrapperAdapter::objectAtIndexPath(const Kit::IndexPath& path) const
{
    // Lookup by path goes through the flat index, so both ways of addressing an object follow the
    // same section rules.
    int64_t index = indexForIndexPath(path);
    return index == NotFound ? nullptr : objectAtIndex(uint64_t(index));
}

int64_t PickerContainerMutableInterfaceContainerUIWrapperAdapter::indexOfObject(const ZFoundation::Object* object) const
{
    // Only an ObjectWrapper can be in the list; null or an object of another type is reported as
    // absent.
    auto* wrapper = dynamic_cast<const ObjectWrapper*>(object);
    if (!_container || !wrapper)
        return NotFound;
    uint64_t index = _container->indexOfObject(wrapper);
    // The wrapper marks absence with its own constant in an unsigned index, so it has to be
    // compared before the conversion to a signed one.
    return index == ContainerWrapper::NotFound ? NotFound : int64_t(index);
}

bool PickerContainerMutableInterfaceContainerUIWrapperAdapter::isSectioned() const
{
    return _container && _container->supportsSectioning();
}

int64_t PickerContainerMutableInterfaceContainerUIWrapperAdapter::indexForIndexPath(const Kit::IndexPath& path) const
{
    // Negative parts are refused first, since the casts to unsigned below would turn them into
    // huge numbers.
    if (path.item < 0 || path.section < 0)
        return NotFound;
    // The item is returned without a check against the count, so callers can get an index past the
    // end; path (3, 5) gives 5.
    if (!isSectioned())
        return path.item;
    auto [location, length] = _container->rangeForSectionAtIndex(uint64_t(path.section));
    // The length check keeps an item from running into the next section. For a section starting at
    // 4 with 3 rows, item 2 gives 6 and item 3 gives NotFound instead of 7.
    if (location == ContainerWrapper::NotFound || uint64_t(path.item) >= length)
        return NotFound;
    return int64_t(location + uint64_t(path.item));
}

Kit::IndexPath PickerContainerMutableInterfaceContainerUIWrapperAdapter::indexPathForIndex(uint64_t index) const
{
    if (!isSectioned())
        return {0, int(index)};
    IndexPath path = _container->indexPathAtIndex(index);
    // An index the wrapper cannot place becomes (-1, -1), which indexForIndexPath maps back to
    // NotFound.
    if (path.section == ContainerWrapper::NotFound)
        return {-1, -1};
    return {int(path.section), int(path.item)};
}

int64_t PickerContainerMutableInterfaceContainerUIWrapperAdapter::sectionsCount() const
{
    return _container ? int64_t(_container->sectionsCount()) : 0;
}

std::pair<uint64_t, uint64_t> PickerContainerMutableInterfaceContainerUIWrapperAdapter::rangeForSection(uint64_t section) const
{
    // The location is the wrapper's not-found constant, which sets a missing container apart from
    // an empty section starting at 0.
    if (!_container)
        return {ContainerWrapper::NotFound, 0};
    return _container->rangeForSectionAtIndex(section);
}

std::u16string PickerContainerMutableInterfaceContainerUIWrapperAdapter::sectionTitle(uint64_t section) const
{
    return _container ? _container->sectionTitleForRowAtIndex(section) : std::u16string();
}

void PickerContainerMutableInterfaceContainerUIWrapperAdapter::lockUI()
{
    // A wrapper may have no UI part; locking and unlocking then do nothing.
    if (ContainerUIWrapper* ui = _container ? _container->interfaceUI() : nullptr)
        ui->lockUI();
}

void PickerContainerMutableInterfaceContainerUIWrapperAdapter::unlockUI()
{
    if (ContainerUIWrapper* ui = _container ? _container->interfaceUI() : nullptr)
        ui->unlockUI();
}

std::optional<std::set<Kit::IndexPath>>
PickerContainerMutableInterfaceContainerUIWrapperAdapter::pathsOf(const std::optional<std::vector<uint64_t>>& rows) const
{
    // nullopt means the change is not known row by row, whereas an empty set means that no rows
    // were affected. Rows 2 and 5 become the paths (0, 2) and (0, 5).
    if (!rows || isSectioned())
        return std::nullopt;
    std::set<Kit::IndexPath> paths;
    for (uint64_t row : *rows)
        paths.insert({0, int(row)});
    return paths;
}

std::optional<std::set<Kit::IndexPath>> PickerContainerMutableInterfaceContainerUIWrapperAdapter::rowsToInsert() const
{
    ContainerUIWrapper* ui = _container ? _container->interfaceUI() : nullptr;
    return ui ? pathsOf(ui->rowsToInsert()) : std::nullopt;
}

std::optional<std::set<Kit::IndexPath>> PickerContainerMutableInterfaceContainerUIWrapperAdapter::rowsToRemove() const
{
    ContainerUIWrapper* ui = _container ? _container->interfaceUI() : nullptr;
    return ui ? pathsOf(ui->rowsToRemove()) : std::nullopt;
}

void PickerContainerMutableInterfaceContainerUIWrapperAdapter::setQuery(const std::optional<std::u16string>& query)
{
    // A wrapper without a filtering part ignores the query and keeps its contents as they are.
    if (FilteringWrapper* filter = _container ? _container->interfaceFiltering() : nullptr)
        filter->setQuery(query);
}
