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
#include <typeinfo>
#include <vector>

namespace ZDatabase {

using namespace ZFoundation;

namespace {
const char16_t* const kSearchIndexTable = u"_search_index";

using Item = RowStatement::Item;

// The adopted reference passes to the returned ObjPtr, so a caller that only appends it to a
// binding list needs no release of its own.
ObjPtr<DBBindable> idBinding(int64_t id) { return adopt<DBBindable>((new BindableObjectIDAdapter())->setID(id)); }

// The value of a column: text, a number or NULL; false for a value of any
// other kind, which is not written.
bool columnValue(Object* value, Item& item)
{
    // The exact classes first: a dynamic cast costs more than the rest of a row.
    if (!value)
        item = Item();
    else if (typeid(*value) == typeid(String))
        item = Item::of(Item::Type::Text, value);
    else if (typeid(*value) == typeid(Value))
        item = Item::of(Item::Type::Number, value);
    else if (auto* string = dynamic_cast<String*>(value))
        item = Item::of(Item::Type::Text, string);
    else if (auto* number = dynamic_cast<Value*>(value))
        item = Item::of(Item::Type::Number, number);
    else
        return false;
    // On a false return `item` keeps what it held, and both statement builders then leave the
    // column out rather than write NULL. A null value does count as written, since it gives the
    // empty Item.
    return true;
}

ObjPtr<String> makeString(std::u16string text) { return adopt(new String(std::move(text))); }
} // namespace

// Null when there is no entity, no table name, or a name that fails isSQLIdentifier; the builders
// below take null as "make no statement". A non-null result also proves that _entity is set, which
// is why they go on to use _entity without a check.
const String* DBObject::checkedTableName() const
{
    String* table = _entity ? _entity->tableName() : nullptr;
    return isSQLIdentifier(table) ? table : nullptr;
}

// Picks what a foreign key column gets. Updates pass loadHeld and go through relatedObject();
// inserts first use an object already held, then the bare id, so a positive id is written without
// fetching its object. For example, id 42 with nothing held gives 42, id -3 leads to a lookup of
// the unsaved object, and id 0 gives NULL.
RowStatement::Item DBObject::relationshipValue(const Relationship* relationship, bool loadHeld,
                                               DeferredReferences* deferred)
{
    DBObject* related = nullptr;
    if (loadHeld) {
        related = relatedObject(relationship);
    } else {
        related = heldObject(relationship);
        if (!related) {
            int64_t id = foreignKeyID(relationship);
            if (id > 0)
                return Item::ofID(id);
            // A temporary id names an unsaved object: find it in the cache.
            related = id < 0 ? relatedObject(relationship) : nullptr;
        }
    }
    // A row deleted before or by this commit cannot be referred to.
    if (!related || related->state() == Deleted || related->state() == DeletionPending || related->boundRowid() == 0)
        return Item();
    // A negative boundRowid marks an object not yet inserted. The relationship is added to
    // `deferred` so that the caller can fill the column in later; with a null `deferred` the NULL
    // is written and nothing records it.
    if (related->boundRowid() < 0) {
        // No row yet: write NULL now; the commit sets the id once it has one.
        if (deferred)
            deferred->push_back(const_cast<Relationship*>(relationship));
        return Item();
    }
    return Item::of(Item::Type::Row, related);
}

DBStatement DBObject::saveStatement(DeferredReferences* deferred)
{
    RowStatement statement;
    makeSaveStatement(statement, deferred);
    return statement.statement();
}

// Chooses the statement from _state alone. Every path resets `statement`, so a caller may pass the
// same one for object after object; states other than the three named leave it as Kind::None.
void DBObject::makeSaveStatement(RowStatement& statement, DeferredReferences* deferred)
{
    switch (_state) {
    case New:
        makeInsertStatement(statement, deferred);
        break;
    case Modified:
        makeUpdateStatement(statement, deferred);
        break;
    case DeletionPending:
        statement.reset(RowStatement::Kind::Delete, checkedTableName());
        // A delete whose row can't be identified is turned into None, so a DELETE never goes out
        // without its condition.
        if (!checkedTableName() || !addRowCondition(statement))
            statement.reset(RowStatement::Kind::None, nullptr);
        break;
    default:
        statement.reset(RowStatement::Kind::None, nullptr);
        break;
    }
}

// Builds the insert whatever _state says; saveStatement() is the one that looks at the state.
DBStatement DBObject::insertStatement(DeferredReferences* deferred)
{
    RowStatement statement;
    makeInsertStatement(statement, deferred);
    return statement.statement();
}

DBStatement DBObject::updateStatement(DeferredReferences* deferred)
{
    RowStatement statement;
    makeUpdateStatement(statement, deferred);
    return statement.statement();
}

namespace {

// The columns of an INSERT in the order a BindingsByColumn map of them
// iterates (buckets of the names' hashes ascending, the later name first
// within a bucket; a name set again keeps its place), without making that
// map for every row.
class InsertColumns {
public:
    // Compares pointers first, then hashes, and calls isEqual only when the hashes agree. Names
    // are kept as plain pointers, so they must outlive the call to addTo().
    void set(const String* name, Item value)
    {
        uint64_t hash = name->hash();
        for (Entry& entry : _entries)
            if (entry.name == name || (entry.hash == hash && entry.name->isEqual(name))) {
                // Only the value changes; the entry's sequence stays, and with it the column's
                // place in the order.
                entry.value = std::move(value);
                return;
            }
        _entries.push_back({name, std::move(value), hash, hash % DBStatement::BindingsByColumn::kDefaultBucketCount,
                            _entries.size()});
    }
    // Moves the values out, so it is meant to be called once, after the last set(). Names set in
    // the order A, B, C that fall in buckets 3, 1, 3 come out as B, C, A: the lowest bucket first,
    // then the later of the two in bucket 3.
    void addTo(RowStatement& statement)
    {
        std::sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
            return a.bucket != b.bucket ? a.bucket < b.bucket : a.sequence > b.sequence;
        });
        statement.reserve(_entries.size());
        for (Entry& entry : _entries)
            statement.addColumn(entry.name, std::move(entry.value));
    }

private:
    struct Entry {
        const String* name;
        Item value;
        uint64_t hash;
        uint64_t bucket;
        size_t sequence;
    };
    std::vector<Entry> _entries;
};

Item bindableItem(const DBBindable* binding) { return Item::of(Item::Type::Bindable, const_cast<DBBindable*>(binding)); }

} // namespace

void DBObject::makeInsertStatement(RowStatement& statement, DeferredReferences* deferred)
{
    const String* table = checkedTableName();
    statement.reset(table ? RowStatement::Kind::Insert : RowStatement::Kind::None, table);
    if (!table)
        return;
    InsertColumns columns;
    DBStatement::BindingsByColumn hookBindings;
    // The hook's bindings go in first, so a model column or relationship of the same name replaces
    // the hook's value. If the model's value is of a kind that columnValue() refuses, the hook's
    // value stands.
    addSaveBindings(hookBindings);
    for (auto& entry : hookBindings.entries())
        columns.set(entry.key(), bindableItem(entry.value()));
    for (Object* o : _entity->columns()) {
        String* name = static_cast<Column*>(o)->name();
        ObjPtr<Object> value;
        {
            // The lock covers only the read; `value` holds the object while it is sorted into an
            // Item outside the lock.
            std::lock_guard lock(_mutex);
            value = valueForColumn(name);
        }
        Item item;
        if (columnValue(value.get(), item))
            columns.set(name, std::move(item));
    }
    for (Object* o : _entity->relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        columns.set(relationship->column(), relationshipValue(relationship, false, deferred));
    }
    columns.addTo(statement);
}

// Writes the hook's bindings and the changed columns and relationships only, unlike the insert,
// which goes through all that the entity has.
void DBObject::makeUpdateStatement(RowStatement& statement, DeferredReferences* deferred)
{
    const String* table = checkedTableName();
    statement.reset(table ? RowStatement::Kind::Update : RowStatement::Kind::None, table);
    if (!table)
        return;
    DBStatement::BindingsByColumn hookBindings;
    addSaveBindings(hookBindings);
    for (auto& entry : hookBindings.entries())
        statement.addColumn(entry.key(), bindableItem(entry.value()));
    ObjPtr<Set> columns;
    ObjPtr<Set> relationships;
    {
        // Copies both sets under the lock so that the loops walk a snapshot that later changes
        // can't disturb. The lock must be released before them, as the column loop takes _mutex
        // again for each value.
        std::lock_guard lock(_mutex);
        columns = changedColumns() ? adopt(changedColumns()->copy()) : nullptr;
        relationships = changedRelationships() ? adopt(changedRelationships()->copy()) : nullptr;
    }
    if (columns) {
        for (Object* o : *columns) {
            auto* name = static_cast<String*>(o);
            ObjPtr<Object> value;
            {
                std::lock_guard lock(_mutex);
                value = valueForColumn(name);
            }
            Item item;
            if (columnValue(value.get(), item))
                statement.addColumn(name, std::move(item));
        }
    }
    if (relationships)
        for (Object* o : *relationships) {
            auto* relationship = static_cast<Relationship*>(o);
            statement.addColumn(relationship->column(), relationshipValue(relationship, true, deferred));
        }
    // With no column to set, for instance when the only changed value was of an unwritable kind,
    // there is no valid UPDATE to make. One without a row condition would touch the whole table,
    // so that becomes None too.
    if (statement.columnCount() == 0 || !addRowCondition(statement))
        statement.reset(RowStatement::Kind::None, nullptr);
}

DBStatement DBObject::deleteStatement() { return rowStatement(RowStatement::Kind::Delete); }

DBStatement DBObject::reloadSQL() { return rowStatement(RowStatement::Kind::Select); }

// Shared by delete and reload, which differ only in kind. Without a usable table name or a full
// row condition the result is an empty DBStatement.
DBStatement DBObject::rowStatement(RowStatement::Kind kind)
{
    RowStatement statement;
    statement.reset(kind, checkedTableName());
    if (!checkedTableName() || !addRowCondition(statement))
        return DBStatement();
    return statement.statement();
}

bool DBObject::addRowCondition(RowStatement& statement)
{
    // An ordinary object is found by its single id column; a link object needs one condition for
    // each component of its external ID.
    if (!isLinkObject()) {
        statement.addCondition(idKey(), rowid());
        return true;
    }
    std::vector<std::pair<const String*, int64_t>> components;
    if (!identityCondition(components))
        return false;
    for (auto& [column, id] : components)
        statement.addCondition(column, id);
    return true;
}

// Fills `components` in the external ID's order. On false it may already hold some pairs, so
// callers must drop the list rather than use a partial identity, which could match other rows.
bool DBObject::identityCondition(std::vector<std::pair<const String*, int64_t>>& components)
{
    ExternalID* externalID = _entity ? _entity->externalID() : nullptr;
    if (!externalID || externalID->count() == 0)
        return false;
    for (size_t i = 0; i < externalID->count(); ++i) {
        Relationship* component = externalID->components()[i];
        if (!component || !isSQLIdentifier(component->column()))
            return false;
        // The joined object's id; without one, the id the identity holds.
        DBObject* related = relatedObject(component);
        // A joined object's own id wins. Failing that, _foreignIDs is read for the first two
        // components at most, within _foreignIDCount; a third component, at i = 2, goes to
        // foreignKeyID().
        int64_t id = related                 ? related->boundRowid()
                     : i < _foreignIDCount && i < 2 ? _foreignIDs[i]
                                           : foreignKeyID(component);
        components.emplace_back(component->column(), id);
    }
    return true;
}

// The caller owns the returned string. On null, `bindings` is unchanged, because the whole
// identity is worked out before anything is appended.
String* DBObject::externalIDCondition(DBStatement::Bindings& bindings)
{
    std::vector<std::pair<const String*, int64_t>> components;
    if (!identityCondition(components))
        return nullptr;
    std::u16string condition;
    for (auto& [column, id] : components) {
        if (!condition.empty())
            condition += u" AND ";
        // Each placeholder and its binding are added in the same pass, so their orders match.
        // Columns a and b give, quoting aside, "a = ? AND b = ?" with a's id bound first.
        condition += quotedIdentifier(column->text()) + u" = ?";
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
    // No tokens means nothing to index or remove, which counts as success, whereas a missing
    // database, text or table name counts as failure.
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
        // Word, table, row id: both statements passed in as `sql` must have their placeholders in
        // this order.
        bindings.append(adopt((new BindableStringAdapter())->setString(lower.get())).get());
        bindings.append(adopt((new BindableStringAdapter())->setString(const_cast<String*>(table))).get());
        bindings.append(idBinding(rowid).get());
        DBStatement statement;
        statement.init(statementText.get(), bindings);
        auto result = adopt(database->execute(statement));
        // Success means that the statement finished without yielding a row. `ok` stands last so
        // that step() still runs for the remaining words after one has failed; the failure stays
        // in the result.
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

// Removes only the words found in `text`, so pass the text that was indexed: after indexing "red
// car", a call with "car" leaves "red" in place.
bool DBObject::removeFromSearchIndex(const String* text)
{
    std::u16string sql = u"DELETE FROM " + quotedIdentifier(kSearchIndexTable) +
                         u" WHERE `token` = ? AND `table_name` = ? AND `id` = ?;";
    return forEachSearchWord(_database, text, checkedTableName(), rowid(), sql.c_str());
}

} // namespace ZDatabase
