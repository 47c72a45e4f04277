#pragma once
// A second source of a picker's suggestions beside the stored objects: the
// people of the address book, the places a map search finds. It holds what
// it found for its filter text and tells its observers whenever that
// changes. Main thread only.

#include "Controls/PickerControl/PickerContainerInterface.h"

class PickerSuggestionSource : public Observable {
public:
    virtual const std::optional<std::u16string>& filterQuery() const = 0;
    // The source finds again for the text (at once or later, as it can).
    virtual void setFilterQuery(const std::optional<std::u16string>& query) = 0;
    virtual bool isEmpty() const = 0;
    virtual uint64_t count() const = 0;
    // Null past the end.
    virtual ZFoundation::ObjPtr<ZFoundation::Object> itemAtIndex(uint64_t index) const = 0;
};
