/*
 * Upgrades a table by rebuilding it: the new definition is created under a staging name, shared
 * columns are copied across, the old table is dropped and the staging table takes the final name.
 * copiedColumns() chooses what both definitions have, and fillNulls() prepares the old rows for
 * columns that are now NOT NULL. perform() runs the steps and stops at the first failure, leaving
 * the undo to the upgrade's transaction.
 */
#include "Database/MigrationActionUpdateEntity.h"

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/MigrationActionAddEntity.h"
#include "Database/ModelKeys.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_CLASS(MigrationActionUpdateEntity, MigrationAction)

namespace {
// The entity's CREATE TABLE statement for a table named `staging` instead
// of its own; null when the statement does not have the expected form.
String* stagingTableSQL(const Entity* entity, const String* staging)
{
    auto sql = adopt(entity->createTableSQL());
    if (!sql)
        return nullptr;
    // Matching the whole prefix, closing space included, means only the table name is swapped:
    // "CREATE TABLE task (...)" becomes "CREATE TABLE new_task (...)".
    std::u16string prefix = u"CREATE TABLE " + entity->tableName()->text() + u" ";
    if (!sql->text().starts_with(prefix))
        return nullptr;
    return new String(u"CREATE TABLE " + staging->text() + u" " + sql->text().substr(prefix.size()));
}

// Whether the entity's table has a column of that name.
bool hasColumn(const Entity* entity, const String* column)
{
    // createTableSQL() writes this column itself when there is no external identity, so the column
    // set cannot answer for it.
    if (column->isEqualToCString("id"))
        return !entity->externalID();
    return entity->columnNamed(column) || entity->relationshipForColumn(column);
}
} // namespace

MigrationActionUpdateEntity* MigrationActionUpdateEntity::init(Entity* oldEntity, Entity* newEntity)
{
    _oldEntity = oldEntity;
    _newEntity = newEntity;
    return this;
}

String* MigrationActionUpdateEntity::copiedColumns() const
{
    std::vector<String*> names;
    auto add = [&](String* name) {
        if (!name || !hasColumn(_newEntity.get(), name))
            return;
        // A column can turn up twice, first as an identity component and again among the
        // relationships, and is listed once. The pointers are borrowed from the old entity or the
        // keys.
        for (String* present : names)
            if (present->isEqual(name))
                return;
        names.push_back(name);
    };
    if (ExternalID* identity = _oldEntity->externalID()) {
        for (Relationship* component : identity->components())
            add(component->column());
    } else {
        // When the new entity has an external identity, hasColumn() turns this down and the old
        // ids are not carried over.
        add(Keys::id());
    }
    auto columns = adopt(_oldEntity->sortedColumns());
    // Outside the identity, columns are matched with columns and relationships with relationships.
    for (Object* column : *columns)
        if (_newEntity->columnNamed(static_cast<Column*>(column)->name()))
            add(static_cast<Column*>(column)->name());
    for (Object* o : _oldEntity->relationships()) {
        String* column = static_cast<Relationship*>(o)->column();
        if (column && _newEntity->relationshipForColumn(column))
            add(column);
    }
    auto list = adopt(new Array(std::max<size_t>(names.size(), 1)));
    for (String* name : names)
        list->addObject(name);
    // With no shared column the text is empty, which perform() checks for.
    return list->componentsJoinedByString(String::listSeparator());
}

bool MigrationActionUpdateEntity::fillNulls(Database* database) const
{
    String* table = _oldEntity->tableName();
    for (Object* o : _oldEntity->columns()) {
        String* name = static_cast<Column*>(o)->name();
        Column* column = _newEntity->columnNamed(name);
        // Only a column that both entities have and the new one declares NOT NULL needs filling.
        // An Int column a in table t gives "UPDATE t SET a=0 WHERE a IS NULL;", run on the old
        // table before its rows are copied.
        if (!column || !column->notNull())
            continue;
        const char* filler = nullptr;
        switch (column->type()) {
        case Column::Int:
        case Column::Bool:
        case Column::Double:
        case Column::Decimal:
            filler = "0";
            break;
        case Column::Varchar:
            filler = "''";
            break;
        default:
            continue;
        }
        if (!database->executeFormat("UPDATE %@ SET %@=%s WHERE %@ IS NULL;", table, name, filler, name))
            return false;
    }
    return true;
}

bool MigrationActionUpdateEntity::perform(Database* database)
{
    if (!database || !_oldEntity || !_newEntity)
        return false;
    String* oldTable = _oldEntity->tableName();
    String* newTable = _newEntity->tableName();
    // Nothing to carry over.
    if (!database->tableExists(oldTable))
        return MigrationActionAddEntity::createTable(database, _newEntity.get());
    // Old and new table may have the same name, so the new one is built beside the old under a
    // name of its own.
    auto staging = adopt(new String("new_%@", newTable));
    auto create = adopt(stagingTableSQL(_newEntity.get(), staging.get()));
    auto columns = adopt(copiedColumns());
    if (!create || columns->length() == 0) {
        std::fprintf(stderr, "Upgrade of table %s: %s\n", oldTable->utf8String(),
                     create ? "no column to carry over" : "invalid table definition");
        return false;
    }
    // The order matters: nulls are filled before the copy, and the old table goes only after it,
    // which also frees its name for the rename. Dropping it removes its indexes as well, so the
    // new ones are created last, on the final name. One column list serves both INSERT and SELECT,
    // so values pair up whatever the column order of the two tables.
    return fillNulls(database) && database->executeSQL(create.get()) &&
           database->executeFormat("INSERT INTO %@(%@) SELECT %@ FROM %@;", staging.get(), columns.get(),
                                   columns.get(), oldTable) &&
           database->executeFormat("DROP TABLE %@;", oldTable) &&
           database->executeFormat("ALTER TABLE %@ RENAME TO %@;", staging.get(), newTable) &&
           database->createIndexes(_newEntity.get());
}

} // namespace ZDatabase
