/*
 * Builds the stub on the shared null object with no factory, and answers vertices() with a new
 * empty set on each call, never null.
 */
#include "Model/Bridging/StubTaskGraphContainerWrapper.h"

#include "Foundation/Set.h"
#include "Foundation/Value.h"

ZF_DEFINE_CLASS(StubTaskGraphContainerWrapper, TaskGraphContainerWrapper)

StubTaskGraphContainerWrapper::StubTaskGraphContainerWrapper()
    : TaskGraphContainerWrapper(static_cast<ZFoundation::Object*>(ZFoundation::Null::null()), nullptr)
{
}

ZFoundation::ObjPtr<ZFoundation::Set> StubTaskGraphContainerWrapper::vertices()
{
    return ZFoundation::adopt(new ZFoundation::Set());
}
