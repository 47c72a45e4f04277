#pragma once
// A foreign key of an entity's table to the `id` of another entity's table.

#include "Foundation/String.h"

#include <cstdint>

namespace ZFoundation {
class XMLElement;
}

namespace ZDatabase {

class Entity;
class Model;

class Relationship : public ZFoundation::Object {
    ZF_CLASS(Relationship)
public:
    enum Event : int32_t { OnUpdate = 0, OnDelete = 1 };
    enum Action : int32_t { Cascade = 0, Nullify = 1 };

    Relationship() = default;
    Relationship* init(ZFoundation::String* name, ZFoundation::String* column, Entity* target, int32_t event = OnDelete,
                       int32_t action = Nullify, bool notNull = false);
    // Reads a "relationship" element; the target is looked up by name in
    // `model`. Null when "name" or "column" is missing or not a plain
    // identifier, or the reference names no entity of the model.
    Relationship* initFromElement(const ZFoundation::XMLElement* element, const Model* model);

    ZFoundation::String* name() const { return _name.get(); }
    ZFoundation::String* column() const { return _column.get(); }
    Entity* target() const { return _target.get(); }
    int32_t event() const { return _event; }
    int32_t action() const { return _action; }
    bool notNull() const { return _notNull; }

    // A new String: "column INTEGER NOT NULL REFERENCES table(id) ON DELETE
    // SET NULL" and the like; null without a target or with a bad name.
    virtual ZFoundation::String* columnDefinition() const;

    uint64_t hash() const override;
    bool isEqual(const ZFoundation::Object* other) const override;

private:
    friend class Entity;
    // Breaks the reference to the target when the model goes away (entities
    // referring to each other would otherwise keep one another alive).
    void dropTarget();

    ZFoundation::ObjPtr<ZFoundation::String> _name;
    ZFoundation::ObjPtr<ZFoundation::String> _column;
    ZFoundation::ObjPtr<Entity> _target;
    int32_t _event = OnDelete;
    int32_t _action = Nullify;
    bool _notNull = false;
};

} // namespace ZDatabase
