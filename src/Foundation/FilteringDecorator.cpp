/*
 * Presents the decorated container through a list of row numbers. refilter walks the decorated
 * rows and stores the indexes of those that pass, in ascending order; the row accessors translate
 * their index through that list. A new query and a change in the decorated container take the same
 * path: refilter, update the sections, then notify.
 */
#include "Foundation/FilteringDecorator.h"

#include "Foundation/DictionaryUniversalStorageAdapter.h"

#include <optional>

namespace ZFoundation {

ZF_DEFINE_CLASS(FilteringDecorator, ContainerDecorator)

FilteringDecorator::FilteringDecorator(Container* decorated, int32_t matchMode, Set* searchKeys)
    : ContainerDecorator(decorated), _matchMode(matchMode), _searchKeys(searchKeys)
{
}

void FilteringDecorator::setQuery(String* query)
{
    if (query == _query.get())
        return;
    _query = query;
    // Observers may ask for rows while being notified, so matches and sections must be current
    // before the post. With a null query the old matches stay stored but are not read.
    if (_query)
        refilter();
    updateSections();
    postChangeNotification();
}

uint64_t FilteringDecorator::count()
{
    return _query ? _matchingIndexes.count() : ContainerDecorator::count();
}

Object* FilteringDecorator::objectAtIndex(uint64_t index)
{
    // If decorated rows 2 and 5 match, index 1 is answered by row 5; `index` must be below
    // count().
    return ContainerDecorator::objectAtIndex(_query ? _matchingIndexes[index] : index);
}

ContainerRecord FilteringDecorator::recordAtIndex(uint64_t index)
{
    return ContainerDecorator::recordAtIndex(_query ? _matchingIndexes[index] : index);
}

uint64_t FilteringDecorator::sectionsCount()
{
    if (!supportsSectioning())
        return 1;
    // Naming Container skips the decorator's forwarding, whose sections would count rows that the
    // filter has dropped.
    return _query ? Container::sectionsCount() : ContainerDecorator::sectionsCount();
}

TRange FilteringDecorator::rangeForSectionAtIndex(uint64_t index)
{
    // Fits the single section reported by sectionsCount: with 7 rows it is {0, 7}.
    if (!supportsSectioning())
        return TRange{0, count()};
    return _query ? Container::rangeForSectionAtIndex(index) : ContainerDecorator::rangeForSectionAtIndex(index);
}

Section* FilteringDecorator::sectionAtIndex(uint64_t index)
{
    if (!supportsSectioning())
        return nullptr;
    return _query ? Container::sectionAtIndex(index) : ContainerDecorator::sectionAtIndex(index);
}

void FilteringDecorator::decoratedContainerDidChange(Notification*, void*)
{
    if (_query)
        refilter();
    updateSections();
    postChangeNotification();
}

void FilteringDecorator::refilter()
{
    auto lowered = adopt(_query->lowercaseString());
    VectorFixed<uint64_t> matching;
    // The base class calls are deliberate: this class's own count and objectAtIndex would go
    // through the list being rebuilt.
    uint64_t n = ContainerDecorator::count();
    for (uint64_t i = 0; i < n; ++i)
        if (matches(ContainerDecorator::objectAtIndex(i), lowered.get()))
            matching.append(i);
    _matchingIndexes.assign(matching);
}

bool FilteringDecorator::textMatches(const String* text, const String* loweredQuery) const
{
    if (!text)
        return false;
    // An empty query accepts any row that has text, whatever the match mode.
    if (loweredQuery->length() == 0)
        return true;
    auto loweredText = adopt(text->lowercaseString());
    switch (_matchMode) {
    case Contains:
        return loweredText->containsString(loweredQuery);
    case Prefix:
        return loweredText->hasPrefix(loweredQuery);
    default:
        return false;
    }
}

bool FilteringDecorator::matches(Object* object, const String* loweredQuery) const
{
    if (!object)
        return false;
    if (!_searchKeys)
        return textMatches(dynamic_cast<String*>(object), loweredQuery);

    // With several keys a row passes when the text under any of them does.
    std::optional<DictionaryUniversalStorageAdapter> adapter;
    // Points into `adapter` for a dictionary row, so it must not be used beyond this call.
    IUniversalDataStorage* storage = nullptr;
    if (auto* dictionary = dynamic_cast<Dictionary*>(object))
        storage = &adapter.emplace(dictionary);
    else
        storage = dynamic_cast<IUniversalDataStorage*>(object);
    if (!storage)
        return false;
    // One matching key is enough. Keys that are not Strings are passed over, and an empty set lets
    // no row through, even for an empty query.
    for (Object* key : *_searchKeys) {
        auto* stringKey = dynamic_cast<String*>(key);
        if (stringKey && textMatches(storage->stringForKey(stringKey), loweredQuery))
            return true;
    }
    return false;
}

} // namespace ZFoundation
