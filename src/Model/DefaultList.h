#pragma once
// The list shown while no list is stored: held in memory only, with the
// list entity and weight 1. It belongs to no database, so it has no
// neighbours and no query returns it.

#include "Model/TaskList.h"

namespace ZDatabase {
class Entity;
}

class DefaultList : public TaskList {
    ZF_CLASS(DefaultList)
public:
    DefaultList() = default;

    // The list entity, no database, orderWeight 1.
    DefaultList* initWithEntity(ZDatabase::Entity* listEntity);
};
