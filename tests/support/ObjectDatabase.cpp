/*
 * Supplies the class definitions behind the header's ZF_CLASS declarations.
 */
#include "support/ObjectDatabase.h"

namespace DatabaseTest {

ZF_DEFINE_CLASS(TestTask, ZDatabase::DBObject)
ZF_DEFINE_ROOT_CLASS(NotificationHook)

} // namespace DatabaseTest
