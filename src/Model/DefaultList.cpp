/*
 * Builds the list without a database, then sets its weight.
 */
#include "Model/DefaultList.h"

ZF_DEFINE_CLASS(DefaultList, TaskList)

DefaultList* DefaultList::initWithEntity(ZDatabase::Entity* listEntity)
{
    init(listEntity, nullptr, true);
    setOrderWeight(1);
    return this;
}
