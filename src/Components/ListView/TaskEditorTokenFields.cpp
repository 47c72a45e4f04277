/*
 * Hands out newly built token controls typed as their common base, so a caller depends on neither
 * concrete class.
 */
#include "Components/ListView/TaskEditorTokenFields.h"

#include "Controls/DelegatesControl/DelegatesControl.h"
#include "Controls/LocationsControl/LocationsControl.h"

ZFoundation::ObjPtr<TaskTokenControl> makeDelegatesControl()
{
    return ZFoundation::adopt<TaskTokenControl>(new DelegatesControl());
}

ZFoundation::ObjPtr<TaskTokenControl> makeLocationsControl()
{
    return ZFoundation::adopt<TaskTokenControl>(new LocationsControl());
}
