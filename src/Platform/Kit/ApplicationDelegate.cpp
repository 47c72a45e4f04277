/*
 * Defines the delegate's class as a kind of Responder.
 */
#include "Platform/Kit/ApplicationDelegate.h"

namespace Kit {

ZF_DEFINE_CLASS(ApplicationDelegate, Responder)

} // namespace Kit
