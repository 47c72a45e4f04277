#pragma once
// What a picker container shows and tells: its rows' titles, and the
// notices it sends its observer.

#include "Controls/PickerControl/PickerContainerInterface.h"
#include "Controls/TextualPickerView/TokenInterface.h"
#include "Foundation/FoundationClass.h"

#include <string>
#include <vector>

namespace PickerTest {

// The rows' titles, "?" for a row that is no token.
inline std::vector<std::u16string> rowTitles(PickerContainerInterface* container)
{
    std::vector<std::u16string> out;
    for (uint64_t i = 0; i < container->objectsCount(); ++i)
        out.push_back(tokenTitleOf(container->objectAtIndex(i).get()).value_or(u"?"));
    return out;
}

// Counts the notices of the containers it watches.
struct ContainerNotices : ZFoundation::Object {
    const ZFoundation::FoundationClass* getClass() const override { return nullptr; }
    void watch(PickerContainerInterface* container)
    {
        container->addObserver(this,
                               [](ZFoundation::Object* o) { static_cast<ContainerNotices*>(o)->count++; });
    }
    int count = 0;
};

} // namespace PickerTest
