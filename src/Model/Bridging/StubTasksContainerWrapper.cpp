/*
 * Supplies the class definition for the stub, whose methods are all inline.
 */
#include "Model/Bridging/StubTasksContainerWrapper.h"

ZF_DEFINE_CLASS(StubTasksContainerWrapper, TasksContainerWrapper)
