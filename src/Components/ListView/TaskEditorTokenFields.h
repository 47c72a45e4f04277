#pragma once
// The delegate and location fields of the task editors, made here so that
// every editor gets the same kind. Until they can be edited, each is a
// read-only field that shows the task's delegate or location and hides
// itself when the task has none.

#include "Controls/TextualPickerView/TaskTokenControl.h"

ZFoundation::ObjPtr<TaskTokenControl> makeDelegatesControl();
ZFoundation::ObjPtr<TaskTokenControl> makeLocationsControl();
