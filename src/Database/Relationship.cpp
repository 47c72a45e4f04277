/*
 * Describes a foreign key, built from given values or from a model element, and writes its SQL
 * column definition. Reading an element refuses incomplete input, whereas init stores what it
 * gets, so the definition checks its names again before building SQL. Equality and hash rest on
 * the relationship's own settings, not on its target.
 */
#include "Database/Relationship.h"

#include "Database/Entity.h"
#include "Database/Model.h"
#include "Foundation/SharedNames.h"
#include "Database/ModelKeys.h"
#include "Database/SQLIdentifier.h"
#include "Foundation/XMLNode.h"

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_ROOT_CLASS(Relationship)

Relationship* Relationship::init(String* name, String* column, Entity* target, int32_t event, int32_t action,
                                 bool notNull)
{
    _name = name;
    _column = column;
    _target = target;
    _event = event;
    _action = action;
    _notNull = notNull;
    return this;
}

Relationship* Relationship::initFromElement(const XMLElement* element, const Model* model)
{
    if (!element || !model)
        return nullptr;
    // The String the code's keys for this relationship are.
    String* name = element->attribute(Keys::kName);
    _name = name ? ZFoundation::sharedName(name->text()) : nullptr;
    _column = element->attribute(Keys::kColumn);
    String* reference = element->attribute(Keys::kReference);
    _target = reference ? model->entityNamed(reference) : nullptr;
    if (String* notNull = element->attribute(Keys::kNotNull))
        _notNull = notNull->isTrue();
    // A missing or unknown event leaves the default, OnDelete; in the same way the action below
    // stays Nullify.
    if (String* event = element->attribute(Keys::kEvent)) {
        if (event->isEqualToCString(Keys::kDelete))
            _event = OnDelete;
        else if (event->isEqualToCString(Keys::kUpdate))
            _event = OnUpdate;
    }
    if (String* action = element->attribute(Keys::kAction)) {
        if (action->isEqualToCString(Keys::kCascade))
            _action = Cascade;
        else if (action->isEqualToCString(Keys::kNullify))
            _action = Nullify;
    }
    // The name only has to be present, but the column is written into SQL unquoted and so must be
    // a plain identifier.
    if (!_name || !isSQLIdentifier(_column.get()) || !_target)
        return nullptr;
    return this;
}

String* Relationship::columnDefinition() const
{
    // The target may also have been dropped since the relationship was built.
    if (!_target || !isSQLIdentifier(_column.get()) || !isSQLIdentifier(_target->tableName()))
        return nullptr;
    auto* sql = new String("%@ INTEGER %s REFERENCES %@(%@)", _column.get(), _notNull ? "NOT NULL" : "",
                           _target->tableName(), Keys::id());
    // A column "owner" to a table "people" with the default settings ends in "REFERENCES
    // people(id) ON DELETE SET NULL".
    sql->appendCString(_event == OnDelete ? " ON DELETE" : " ON UPDATE");
    sql->appendCString(_action == Nullify ? " SET NULL" : " CASCADE");
    return sql;
}

void Relationship::dropTarget() { _target.reset(); }

// The name is enough: isEqual compares names too, so equal relationships hash alike.
uint64_t Relationship::hash() const { return _name ? _name->hash() : 0; }

bool Relationship::isEqual(const Object* other) const
{
    auto* r = dynamic_cast<const Relationship*>(other);
    if (!r)
        return false;
    if (r == this)
        return true;
    auto same = [](const String* a, const String* b) { return a ? a->isEqual(b) : !b; };
    // Leaves the target out, so dropping it does not change the answer.
    return same(_name.get(), r->_name.get()) && same(_column.get(), r->_column.get()) && _event == r->_event &&
           _action == r->_action && _notNull == r->_notNull;
}

} // namespace ZDatabase
