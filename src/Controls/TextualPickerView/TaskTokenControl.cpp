/*
 * Registers the abstract base of the fields that edit a task.
 */
#include "Controls/TextualPickerView/TaskTokenControl.h"

ZF_DEFINE_ABSTRACT_CLASS(TaskTokenControl, TextualPickerView)
