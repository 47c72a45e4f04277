#pragma once
// The delegate and location fields of the task editors, made here so that
// every editor gets the same kind: the delegates field, and until it can be
// edited a read-only field that shows the task's location and hides itself
// when the task has none.

#include "Controls/TextualPickerView/TaskTokenControl.h"

ZFoundation::ObjPtr<TaskTokenControl> makeDelegatesControl();
ZFoundation::ObjPtr<TaskTokenControl> makeLocationsControl();
