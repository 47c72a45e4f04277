/*
 * Builds a found place's subtitle from its address parts.
 */
#include "Controls/LocationsControl/Containers/MapItem.h"

ZF_DEFINE_ABSTRACT_ROOT_CLASS(MapItem)

std::u16string MapItem::subtitle() const
{
    std::u16string joined;
    const std::u16string* previous = nullptr;
    for (const std::u16string* part : {&_place.locality, &_place.administrativeArea, &_place.country}) {
        // Compares with the last part kept: "New York", "New York", "United States" gives "New
        // York, United States".
        if (part->empty() || (previous && *previous == *part))
            continue;
        if (!joined.empty())
            joined += u", ";
        joined += *part;
        previous = part;
    }
    return joined;
}
