/*
 * Supplies the class definition that the abstract root class Formatter needs.
 */
#include "Platform/Kit/Formatter.h"

namespace Kit {

ZF_DEFINE_ABSTRACT_ROOT_CLASS(Formatter)

} // namespace Kit
