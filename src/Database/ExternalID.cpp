/*
 * Collects relationships in argument order up to the closing null, without which the loop would
 * read past the arguments.
 */
#include "Database/ExternalID.h"

#include <cstdarg>

namespace ZDatabase {

ZF_DEFINE_ROOT_CLASS(ExternalID)

ExternalID* ExternalID::init(Relationship* first, ...)
{
    va_list args;
    va_start(args, first);
    for (Relationship* r = first; r; r = va_arg(args, Relationship*))
        _components.append(r);
    va_end(args);
    return this;
}

} // namespace ZDatabase
