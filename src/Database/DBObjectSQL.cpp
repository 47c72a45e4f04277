// The statements that write a row object to its table and read it back,
// and the word index. Names come from the model, checked and quoted; every
// value is bound.

#include "Database/DBObject.h"

#include "Database/Column.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "Database/SQLIdentifier.h"
#include "Foundation/Array.h"

#include <algorithm>
#include <vector>

namespace ZDatabase {

using namespace ZFoundation;

namespace {
const char16_t* const kSearchIndexTable = u"_search_index";

ObjPtr<DBBindable> nullBinding() { return adopt<DBBindable>(new BindableNullAdapter()); }

ObjPtr<DBBindable> idBinding(int64_t id) { return adopt<DBBindable>((new BindableObjectIDAdapter())->setID(id)); }

// The binding of a column value: text, a number or NULL; null for a value of
// any other kind, which is not written.
ObjPtr<DBBindable> valueBinding(Object* value)
{
    if (!value)
        return nullBinding();
    if (auto* string = dynamic_cast<String*>(value))
        return adopt<DBBindable>((new BindableStringAdapter())->setString(string));
    if (auto* number = dynamic_cast<Value*>(value))
        return adopt<DBBindable>((new BindableValueAdapter())->setValue(number));
    return nullptr;
}

ObjPtr<String> makeString(std::u16string text) { return adopt(new String(std::move(text))); }
} // namespace

const String* DBObject::checkedTableName() const
{
    String* table = _entity ? _entity->tableName() : nullptr;
    return isSQLIdentifier(table) ? table : nullptr;
}

ObjPtr<DBBindable> DBObject::relationshipBinding(const Relationship* relationship, bool loadHeld,
                                                 DeferredReferences* deferred)
{
    DBObject* related = nullptr;
    if (loadHeld) {
        related = relatedObject(relationship);
    } else {
        {
            std::lock_guard lock(_mutex);
            related = _relatedObjects ? _relatedObjects->valueForKey(relationship->column()) : nullptr;
        }
        if (!related) {
            int64_t id = foreignKeyID(relationship);
            if (id > 0)
                return idBinding(id);
            // A temporary id names an unsaved object: find it in the cache.
            related = id < 0 ? relatedObject(relationship) : nullptr;
        }
    }
    // A row deleted before or by this commit cannot be referred to.
    if (!related || related->state() == Deleted || related->state() == DeletionPending || related->boundRowid() == 0)
        return nullBinding();
    if (related->boundRowid() < 0) {
        // No row yet: write NULL now; the commit sets the id once it has one.
        if (deferred)
            deferred->push_back(const_cast<Relationship*>(relationship));
        return nullBinding();
    }
    return adopt<DBBindable>((new BindableDBObjectIDAdapter())->setObject(related));
}

DBStatement DBObject::saveStatement(DeferredReferences* deferred)
{
    switch (_state) {
    case New:
        return insertStatement(deferred);
    case Modified:
        return updateStatement(deferred);
    case DeletionPending:
        return deleteStatement();
    default:
        return DBStatement();
    }
}

namespace {

// The columns of an INSERT in the order a BindingsByColumn map of them
// iterates (buckets of the names' hashes ascending, the later name first
// within a bucket; a name set again keeps its place), without making that
// map for every row.
class InsertColumns {
public:
    void set(const String* name, DBBindable* binding)
    {
        for (Item& item : _items)
            if (item.name == name || item.name->isEqual(name)) {
                item.binding = binding;
                return;
            }
        _items.push_back({name, binding, name->hash() % DBStatement::BindingsByColumn::kDefaultBucketCount, _items.size()});
    }
    std::vector<DBStatement::Column> ordered()
    {
        std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
            return a.bucket != b.bucket ? a.bucket < b.bucket : a.sequence > b.sequence;
        });
        std::vector<DBStatement::Column> columns;
        columns.reserve(_items.size());
        for (const Item& item : _items)
            columns.emplace_back(item.name, item.binding.get());
        return columns;
    }

private:
    struct Item {
        const String* name;
        ObjPtr<DBBindable> binding;
        uint64_t bucket;
        size_t sequence;
    };
    std::vector<Item> _items;
};

} // namespace

DBStatement DBObject::insertStatement(DeferredReferences* deferred)
{
    DBStatement statement;
    const String* table = checkedTableName();
    if (!table)
        return statement;
    InsertColumns columns;
    DBStatement::BindingsByColumn hookBindings;
    addSaveBindings(hookBindings);
    for (auto& entry : hookBindings.entries())
        columns.set(entry.key(), const_cast<DBBindable*>(entry.value()));
    for (Object* o : _entity->columns()) {
        String* name = static_cast<Column*>(o)->name();
        ObjPtr<Object> value;
        {
            std::lock_guard lock(_mutex);
            value = values().valueForKey(name);
        }
        if (ObjPtr<DBBindable> binding = valueBinding(value.get()))
            columns.set(name, binding.get());
    }
    for (Object* o : _entity->relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        columns.set(relationship->column(), relationshipBinding(relationship, false, deferred).get());
    }
    statement.initInsert(table, columns.ordered());
    return statement;
}

DBStatement DBObject::updateStatement(DeferredReferences* deferred)
{
    DBStatement statement;
    const String* table = checkedTableName();
    if (!table)
        return statement;
    std::u16string items;
    DBStatement::Bindings bindings;
    auto addItem = [&](const String* name, const DBBindable* binding) {
        if (!isSQLIdentifier(name))
            return false;
        if (!items.empty())
            items += u", ";
        items += quotedIdentifier(name->text()) + u" = ?";
        bindings.append(binding);
        return true;
    };
    DBStatement::BindingsByColumn hookBindings;
    addSaveBindings(hookBindings);
    for (auto& entry : hookBindings.entries())
        if (!addItem(entry.key(), entry.value()))
            return statement;
    ObjPtr<Set> columns;
    ObjPtr<Set> relationships;
    {
        std::lock_guard lock(_mutex);
        columns = _changedColumns ? adopt(_changedColumns->copy()) : nullptr;
        relationships = _changedRelationships ? adopt(_changedRelationships->copy()) : nullptr;
    }
    if (columns) {
        for (Object* o : *columns) {
            auto* name = static_cast<String*>(o);
            ObjPtr<Object> value;
            {
                std::lock_guard lock(_mutex);
                value = values().valueForKey(name);
            }
            ObjPtr<DBBindable> binding = valueBinding(value.get());
            if (binding && !addItem(name, binding.get()))
                return statement;
        }
    }
    if (relationships) {
        for (Object* o : *relationships) {
            auto* relationship = static_cast<Relationship*>(o);
            if (!addItem(relationship->column(), relationshipBinding(relationship, true, deferred).get()))
                return statement;
        }
    }
    std::u16string condition;
    if (items.empty() || !rowCondition(condition, bindings))
        return statement;
    statement.init(makeString(u"UPDATE " + quotedIdentifier(table->text()) + u" SET " + items + u" WHERE " + condition + u";").get(),
                   bindings);
    return statement;
}

DBStatement DBObject::deleteStatement() { return rowStatement(u"DELETE FROM "); }

DBStatement DBObject::reloadSQL() { return rowStatement(u"SELECT rowid AS rowid, * FROM "); }

DBStatement DBObject::rowStatement(const char16_t* verb)
{
    DBStatement statement;
    const String* table = checkedTableName();
    DBStatement::Bindings bindings;
    std::u16string condition;
    if (!table || !rowCondition(condition, bindings))
        return statement;
    statement.init(makeString(verb + quotedIdentifier(table->text()) + u" WHERE " + condition + u";").get(), bindings);
    return statement;
}

bool DBObject::rowCondition(std::u16string& condition, DBStatement::Bindings& bindings)
{
    if (!isLinkObject()) {
        condition = quotedIdentifier(idKey()->text()) + u" = ?";
        bindings.append(idBinding(rowid()).get());
        return true;
    }
    auto text = adopt(externalIDCondition(bindings));
    if (text)
        condition = text->text();
    return text != nullptr;
}

String* DBObject::externalIDCondition(DBStatement::Bindings& bindings)
{
    ExternalID* externalID = _entity ? _entity->externalID() : nullptr;
    if (!externalID || externalID->count() == 0)
        return nullptr;
    std::u16string condition;
    for (size_t i = 0; i < externalID->count(); ++i) {
        Relationship* component = externalID->components()[i];
        if (!component || !isSQLIdentifier(component->column()))
            return nullptr;
        // The joined object's id; without one, the id the identity holds.
        DBObject* related = relatedObject(component);
        int64_t id = related                ? related->boundRowid()
                     : i < _foreignID.count ? _foreignID.ids[i]
                                            : foreignKeyID(component);
        if (!condition.empty())
            condition += u" AND ";
        condition += quotedIdentifier(component->column()->text()) + u" = ?";
        bindings.append(idBinding(id).get());
    }
    return new String(std::move(condition));
}

namespace {
// Runs `sql` once per distinct word of `text`, binding the lower-cased word,
// the table name and the row id; false when a statement failed.
bool forEachSearchWord(Database* database, const String* text, const String* table, int64_t rowid,
                       const char16_t* sql)
{
    if (!database || !text || !table)
        return false;
    auto tokens = adopt(text->searchTokens());
    if (!tokens)
        return true;
    // Distinct before lower-casing, as the words come.
    auto words = adopt(new Set(tokens.get()));
    auto statementText = makeString(sql);
    bool ok = true;
    for (Object* o : *words) {
        auto lower = adopt(static_cast<String*>(o)->lowercaseString());
        DBStatement::Bindings bindings;
        bindings.append(adopt((new BindableStringAdapter())->setString(lower.get())).get());
        bindings.append(adopt((new BindableStringAdapter())->setString(const_cast<String*>(table))).get());
        bindings.append(idBinding(rowid).get());
        DBStatement statement;
        statement.init(statementText.get(), bindings);
        auto result = adopt(database->execute(statement));
        ok = result && !result->step() && result->isDone() && ok;
    }
    return ok;
}
} // namespace

bool DBObject::addToSearchIndex(const String* text)
{
    std::u16string sql = u"INSERT INTO " + quotedIdentifier(kSearchIndexTable) +
                         u" (`token`, `table_name`, `id`) VALUES (?, ?, ?);";
    return forEachSearchWord(_database, text, checkedTableName(), rowid(), sql.c_str());
}

bool DBObject::removeFromSearchIndex(const String* text)
{
    std::u16string sql = u"DELETE FROM " + quotedIdentifier(kSearchIndexTable) +
                         u" WHERE `token` = ? AND `table_name` = ? AND `id` = ?;";
    return forEachSearchWord(_database, text, checkedTableName(), rowid(), sql.c_str());
}

} // namespace ZDatabase
