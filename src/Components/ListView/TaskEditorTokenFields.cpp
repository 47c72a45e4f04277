#include "Components/ListView/TaskEditorTokenFields.h"

#include "Components/ListView/ReadOnlyTaskPartControl.h"
#include "Controls/DelegatesControl/DelegatesControl.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

ZFoundation::ObjPtr<TaskTokenControl> makeDelegatesControl()
{
    return ZFoundation::adopt<TaskTokenControl>(new DelegatesControl());
}

ZFoundation::ObjPtr<TaskTokenControl> makeLocationsControl()
{
    return ZFoundation::adopt<TaskTokenControl>(new ReadOnlyTaskPartControl([](TaskWrapper* task) {
        LocationWrapper* location = task->location();
        return location ? std::optional<std::u16string>(location->titleForUI()) : std::nullopt;
    }));
}
