#include "Controls/DelegatesControl/Containers/PickableContact.h"

ZF_DEFINE_ABSTRACT_ROOT_CLASS(PickableContact)
