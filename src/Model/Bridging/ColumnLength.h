#pragma once
// The declared length of a column of the model, which editors stop typing at.

#include <cstdint>

namespace ZDatabase {
class Entity;
}

// 0 without the entity (before a database was opened) or the column.
int32_t declaredColumnLength(ZDatabase::Entity* entity, const char* column);
