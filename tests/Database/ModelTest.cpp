/*
 * Loads model descriptions from XML and checks the entities, columns, relationships, identities
 * and indexes that come out. Tests that use the fixture each load their own copy through
 * loadFixture, so what one of them adds to an entity never reaches another. Two tests instead
 * write small descriptions into a temporary folder, to see how odd versions are read and which
 * descriptions are refused. The rest build entities by hand to pin down sorting, equality and
 * lookup by name. Many checks compare addresses, because lookups have to return the model's own
 * objects and not equal copies.
 */
#include "Database/Model.h"
#include "Foundation/SharedNames.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::str;

namespace {

// The row class the fixture names for its "list" entity.
class FixtureRow : public Object {
    ZF_CLASS(FixtureRow)
};
// FixtureEntitiesByNameAndTable compares what classNamed finds under this name with the class of
// the "list" entity, so the two names must stay the same.
ZF_DEFINE_ROOT_CLASS(FixtureRow)

ObjPtr<Model> loadFixture()
{
    auto model = adopt(new Model());
    // EXPECT and not ASSERT: the ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(model->loadFromFile(str(DatabaseTest::fixture("model.xml").c_str()).get()));
    return model;
}

// Null gives "none"; anything else is formatted through "%@". The object is an argument and not
// the format, so a percent sign in "It's 100% done" comes through as it is.
std::string valueText(Object* o) { return o ? adopt(new String("%@", o))->utf8() : "none"; }

std::vector<std::string> names(Array* array)
{
    std::vector<std::string> out;
    // The cast is unchecked, so the array may hold nothing but Columns.
    for (Object* o : *array)
        out.push_back(static_cast<Column*>(o)->name()->utf8());
    return out;
}

} // namespace

TEST(Model, FixtureEntitiesByNameAndTable)
{
    auto model = loadFixture();
    EXPECT_EQ(model->version(), 3);
    EXPECT_EQ(model->entitiesByName().count(), 3u);
    Entity* tasks = model->entityNamed(str("task").get());
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->tableName()->utf8(), "tasks");
    EXPECT_EQ(model->entityForTable(str("tasks").get()), tasks);
    EXPECT_EQ(model->entityNamedCString("task"), tasks);
    EXPECT_EQ(model->entityForTableCString("tasks"), tasks);
    // Entity names and table names are looked up apart: "tasks" is a table but no entity, and
    // "task" the reverse, so each finds nothing on the other side.
    EXPECT_FALSE(model->entityNamed(str("tasks").get()));
    EXPECT_FALSE(model->entityForTableCString("task"));
    EXPECT_FALSE(model->entityNamedCString(nullptr));

    EXPECT_EQ(model->entityNamedCString("list")->entityClass(), classNamed("FixtureRow"));
    // An entity that names no row class has a null one; only "list" of the three names one.
    EXPECT_FALSE(tasks->entityClass());
    EXPECT_FALSE(model->entityNamedCString("edge")->entityClass());
}

TEST(Model, ColumnsReadByTheirType)
{
    struct Case {
        const char* entity;
        const char* column;
        int32_t type;
        int32_t length;
        bool notNull;
        bool unique;
        const char* defaultText; // "%@" of the default, or "none"
    };
    // The varchar and blob rows expect a length, the others 0. A column without a default expects
    // "none", which valueText gives for null.
    const Case cases[] = {
        {"list", "title", Column::Varchar, 100, true, false, "It's 100% done"},
        {"list", "position", Column::Int, 0, true, false, "-7"},
        {"list", "archived", Column::Bool, 0, true, false, "1"},
        {"list", "icon", Column::Blob, 16, false, false, "none"},
        {"list", "note", Column::Other, 0, false, false, "none"},
        {"task", "title", Column::Varchar, 200, true, false, "none"},
        {"task", "duration", Column::Double, 0, false, false, "0.5"},
        {"task", "cost", Column::Decimal, 0, true, false, "12.25"},
        {"task", "uid", Column::Blob, 16, true, true, "none"},
        {"task", "code", Column::Varchar, 20, false, true, "none"},
        {"task", "done", Column::Bool, 0, true, false, "0"},
    };
    auto model = loadFixture();
    for (const Case& c : cases) {
        // Puts the entity and column, such as "task.cost", into each failure message of this turn,
        // since the checks below look alike for every row of the table.
        SCOPED_TRACE(std::string(c.entity) + "." + c.column);
        Column* column = model->entityNamedCString(c.entity)->columnNamed(str(c.column).get());
        // Ends the test here when the column is missing, because the next lines dereference it.
        ASSERT_TRUE(column);
        EXPECT_EQ(column->type(), c.type);
        EXPECT_EQ(column->length(), c.length);
        EXPECT_EQ(column->notNull(), c.notNull);
        EXPECT_EQ(column->unique(), c.unique);
        EXPECT_EQ(valueText(column->defaultValue()), c.defaultText);
    }
    auto* archived = model->entityNamedCString("list")->columnNamed(str("archived").get());
    // The text "1" in the table would also fit a String, so the cast shows that a bool default is
    // held as a Value and reads as true.
    EXPECT_TRUE(dynamic_cast<Value*>(archived->defaultValue())->boolValue());
    EXPECT_TRUE(dynamic_cast<String*>(model->entityNamedCString("list")->columnNamed(str("title").get())->defaultValue()));
}

TEST(Model, RelationshipsIdentityAndIndexes)
{
    struct Case {
        const char* entity;
        const char* name;
        const char* column;
        const char* target;
        int32_t event;
        int32_t action;
        bool notNull;
    };
    // Name, column and target are independent of each other: "area" is stored in area_id yet
    // points at "list", and "parent" points back at its own entity. The event and action of "area"
    // also differ from those of "list", so swapping the two would show.
    const Case cases[] = {
        {"task", "parent", "parent_id", "task", Relationship::OnDelete, Relationship::Cascade, false},
        {"task", "list", "list_id", "list", Relationship::OnDelete, Relationship::Nullify, false},
        {"task", "area", "area_id", "list", Relationship::OnUpdate, Relationship::Cascade, true},
        {"edge", "source", "source_id", "task", Relationship::OnDelete, Relationship::Cascade, true},
        {"edge", "target", "target_id", "task", Relationship::OnDelete, Relationship::Cascade, true},
    };
    auto model = loadFixture();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entity) + "." + c.name);
        Entity* entity = model->entityNamedCString(c.entity);
        Relationship* r = entity->relationshipNamed(str(c.name).get());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->column()->utf8(), c.column);
        // Compared by address: the target has to be the very Entity that the model returns for
        // that name.
        EXPECT_EQ(r->target(), model->entityNamedCString(c.target));
        EXPECT_EQ(r->event(), c.event);
        EXPECT_EQ(r->action(), c.action);
        EXPECT_EQ(r->notNull(), c.notNull);
        // The way back from the column reaches the same object as the lookup by name.
        EXPECT_EQ(entity->relationshipForColumn(str(c.column).get()), r);
    }

    Entity* edges = model->entityNamedCString("edge");
    ASSERT_TRUE(edges->externalID());
    ASSERT_EQ(edges->externalID()->count(), 2u);
    // Components carry relationship names, not column names: "source" and not "source_id". Their
    // order counts as well, since each is checked at its position.
    EXPECT_EQ(edges->externalID()->components()[0]->name()->utf8(), "source");
    EXPECT_EQ(edges->externalID()->components()[1]->name()->utf8(), "target");
    // An entity without an identity has a null one, not an empty one.
    EXPECT_FALSE(model->entityNamedCString("task")->externalID());

    const Dictionary& indexes = model->entityNamedCString("task")->indexes();
    EXPECT_EQ(indexes.count(), 2u);
    // Indexes are keyed by index name, and the value prints as the column it covers.
    EXPECT_EQ(valueText(indexes.objectForKey(str("tasks_list").get())), "list_id");
    EXPECT_EQ(valueText(indexes.objectForKey(str("tasks_title").get())), "title");
}

TEST(Model, SortedColumnsByCodeUnits)
{
    auto model = loadFixture();
    // The returned array is adopted, so the caller owns it and must release it.
    auto sorted = adopt(model->entityNamedCString("task")->sortedColumns());
    // Only plain columns are listed. The relationship columns parent_id, list_id and area_id are
    // absent.
    EXPECT_EQ(names(sorted.get()), (std::vector<std::string>{"code", "cost", "done", "duration", "title", "uid"}));

    // Added as b, a, C and expected as C, a, b: 'C' is 67 and 'a' is 97, so capitals come first.
    // An order that ignored case would give a, b, C.
    auto entity = adopt((new Entity())->init(str("e").get(), str("e").get(), nullptr));
    for (const char* name : {"b", "a", "C"})
        entity->addColumn(adopt((new Column())->initWithType(str(name).get(), Column::Int)).get());
    EXPECT_EQ(names(adopt(entity->sortedColumns()).get()), (std::vector<std::string>{"C", "a", "b"}));
}

TEST(Model, EntityEquality)
{
    auto a = loadFixture();
    auto b = loadFixture();
    Entity* tasksA = a->entityNamedCString("task");
    Entity* tasksB = b->entityNamedCString("task");
    // Two loads give two objects, so the equality on the next line can only come from comparing
    // contents.
    EXPECT_NE(tasksA, tasksB);
    EXPECT_TRUE(tasksA->isEqual(tasksB));
    // The hash is that of the name alone. Equal entities therefore agree in it, as hashed
    // containers need, while entities that differ only in their columns share it too.
    EXPECT_EQ(tasksA->hash(), str("task")->hash());

    // Indexes, class and identity take no part.
    tasksB->addIndex(str("extra").get(), str("code").get());
    tasksB->setExternalID(adopt(new ExternalID()).get());
    EXPECT_TRUE(tasksA->isEqual(tasksB));
    // The relationships of these two entities point at different Task objects, one set per model,
    // and still compare equal.
    EXPECT_TRUE(a->entityNamedCString("edge")->isEqual(b->entityNamedCString("edge")));
    EXPECT_FALSE(tasksA->isEqual(a->entityNamedCString("list")));

    // A changed column or relationship does.
    auto changedColumn = adopt(new Model());
    // This model stays as loaded. It supplies the "title" column and the "list" relationship that
    // the hand-made ones below are compared with.
    changedColumn->loadFromFile(str(DatabaseTest::fixture("model.xml").c_str()).get());
    Entity* tasksC = changedColumn->entityNamedCString("task");
    // Differs from the fixture's title in length only, 300 against 200. The next one differs in
    // name only, and the third agrees in everything, which shows that the two refusals come from
    // those single changes.
    auto wider = adopt((new Column())->init(str("title").get(), str("varchar").get(), nullptr, true, false, 300));
    EXPECT_FALSE(wider->isEqual(tasksC->columnNamed(str("title").get())));
    auto renamed = adopt((new Column())->init(str("heading").get(), str("varchar").get(), nullptr, true, false, 200));
    EXPECT_FALSE(renamed->isEqual(tasksC->columnNamed(str("title").get())));
    auto same = adopt((new Column())->init(str("title").get(), str("varchar").get(), nullptr, true, false, 200));
    EXPECT_TRUE(same->isEqual(tasksC->columnNamed(str("title").get())));

    auto cascade = adopt((new Relationship())->init(str("list").get(), str("list_id").get(), nullptr,
                                                    Relationship::OnDelete, Relationship::Cascade));
    // Event and action are left out here, and the result still equals the fixture's "list", which
    // is OnDelete with Nullify; those are thus the defaults. The one above differs from it in its
    // Cascade.
    auto nullify = adopt((new Relationship())->init(str("list").get(), str("list_id").get(), nullptr));
    EXPECT_FALSE(cascade->isEqual(tasksC->relationshipNamed(str("list").get())));
    // The target takes no part.
    EXPECT_TRUE(nullify->isEqual(tasksC->relationshipNamed(str("list").get())));
}

// By the very name added or an equal one; a later relationship of a name
// takes its place; unknown and null names find none.
TEST(Model, RelationshipsByName)
{
    auto entity = adopt((new Entity())->init(str("link").get(), str("links").get(), nullptr));
    auto sourceName = str("source");
    auto first = adopt((new Relationship())->init(sourceName.get(), str("source_id").get(), nullptr));
    auto target = adopt((new Relationship())->init(str("target").get(), str("target_id").get(), nullptr));
    entity->addRelationship(first.get());
    entity->addRelationship(target.get());
    EXPECT_EQ(entity->relationshipNamed(sourceName.get()), first.get());
    EXPECT_EQ(entity->relationshipNamed(str("target").get()), target.get());

    // Same name as the first but another column, so the two are not equal and both stay in the
    // set.
    auto later = adopt((new Relationship())->init(str("source").get(), str("from_id").get(), nullptr));
    entity->addRelationship(later.get());
    EXPECT_EQ(entity->relationshipNamed(sourceName.get()), later.get());
    EXPECT_EQ(entity->relationshipNamed(str("source").get()), later.get());
    // "source_id", "target_id" and "from_id": the first relationship remains in the set although
    // its name now leads to the later one.
    EXPECT_EQ(entity->relationships().count(), 3u);

    // One equal to a relationship the entity has is not added to its set,
    // yet answers for its name, and outlives its maker's hold.
    Relationship* equal = (new Relationship())->init(str("target").get(), str("target_id").get(), nullptr);
    entity->addRelationship(equal);
    // Gives up the only reference the test holds. From here on the object lives only if the entity
    // kept one for its lookup by name, even though its set did not take the object in.
    equal->release();
    EXPECT_EQ(entity->relationships().count(), 3u);
    EXPECT_EQ(entity->relationshipNamed(str("target").get()), equal);
    // Reads through the pointer after the release, so the object itself must still be there, not
    // just its address.
    EXPECT_EQ(entity->relationshipNamed(str("target").get())->column()->utf8(), "target_id");

    // A beginning of a name is not a match; the whole text has to agree.
    EXPECT_EQ(entity->relationshipNamed(str("sourc").get()), nullptr);
    EXPECT_EQ(entity->relationshipNamed(nullptr), nullptr);
}

TEST(Model, VersionAndEmptyIdentity)
{
    DatabaseTest::TempFolder folder;
    struct Case {
        const char* xml;
        int32_t version;
    };
    // A missing version reads as 0, "12abc" as its leading digits 12, and text without leading
    // digits as 0. None of them makes the load fail.
    for (const Case& c : {Case{"<m/>", 0}, Case{"<m version='12abc'/>", 12}, Case{"<m version='x'/>", 0}}) {
        // The stream is a temporary, destroyed at the end of the statement, so the text is written
        // out and the file closed before the model reads it. Each turn overwrites the same file.
        std::ofstream(folder.file("m.xml")) << c.xml;
        auto model = adopt(new Model());
        ASSERT_TRUE(model->loadFromFile(str(folder.file("m.xml").c_str()).get())) << c.xml;
        EXPECT_EQ(model->version(), c.version) << c.xml;
    }
    std::ofstream(folder.file("m.xml")) << "<m version='1'><entity name='a' table='a'>"
                                           "<relationship name='self' column='self_id' reference='a'/>"
                                           "<uid></uid></entity></m>";
    auto model = adopt(new Model());
    ASSERT_TRUE(model->loadFromFile(str(folder.file("m.xml").c_str()).get()));
    Entity* a = model->entityNamedCString("a");
    // A uid element without components counts as no identity at all.
    EXPECT_FALSE(a->externalID());
    // An entity may refer to itself, although a reference to an entity described later is refused.
    EXPECT_EQ(a->relationshipNamed(str("self").get())->target(), a);
}

TEST(Model, DescriptionsThatCannotBecomeTablesAreRefused)
{
    DatabaseTest::TempFolder folder;
    struct Case {
        const char* what;
        const char* xml;
    };
    // Each description is meant to break one rule, with the rest kept valid. The repeated column
    // changes its type and the repeated relationship its column, so the name alone is what
    // clashes. In "unknown component" the component "s" exists and only "t" does not: one bad
    // component is enough to refuse the whole file.
    const Case cases[] = {
        {"not XML", "<m version='1'><entity"},
        {"entity without table", "<m><entity name='a'/></m>"},
        {"table not an identifier", "<m><entity name='a' table='a; DROP TABLE b'/></m>"},
        {"column without name", "<m><entity name='a' table='a'><column type='int'/></entity></m>"},
        {"column name not an identifier", "<m><entity name='a' table='a'><column name='a b' type='int'/></entity></m>"},
        {"repeated column",
         "<m><entity name='a' table='a'><column name='c' type='int'/><column name='c' type='bool'/></entity></m>"},
        {"reference to a later entity",
         "<m><entity name='a' table='a'><relationship name='b' column='b_id' reference='b'/></entity>"
         "<entity name='b' table='b'/></m>"},
        {"relationship without column",
         "<m><entity name='a' table='a'><relationship name='s' reference='a'/></entity></m>"},
        {"repeated relationship",
         "<m><entity name='a' table='a'><relationship name='s' column='x' reference='a'/>"
         "<relationship name='s' column='y' reference='a'/></entity></m>"},
        {"unknown component",
         "<m><entity name='a' table='a'><relationship name='s' column='s_id' reference='a'/>"
         "<uid><component name='s'/><component name='t'/></uid></entity></m>"},
        {"index column not identifiers",
         "<m><entity name='a' table='a'><column name='c' type='int'/><index name='i' column='c); DROP TABLE a; --'/>"
         "</entity></m>"},
    };
    // Keeps whatever the refused loads report out of the test output. The text is not checked.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        std::ofstream(folder.file("bad.xml")) << c.xml;
        auto model = adopt(new Model());
        EXPECT_FALSE(model->loadFromFile(str(folder.file("bad.xml").c_str()).get())) << c.what;
    }
    auto model = adopt(new Model());
    // No file of this name was written, so this covers a path that does not exist.
    EXPECT_FALSE(model->loadFromFile(str(folder.file("missing.xml").c_str()).get()));
    // Also ends the capture and gives stderr back, so it has to run even though the result is
    // dropped.
    testing::internal::GetCapturedStderr();
}

// The names read from a description are the shared Strings of their text,
// the ones code's keys are: a key finds its column at its address.
TEST(Model, ColumnAndRelationshipNamesAreTheSharedNames)
{
    auto model = loadFixture();
    Entity* lists = model->entityNamedCString("list");
    Entity* tasks = model->entityNamedCString("task");
    ASSERT_TRUE(lists && tasks);
    String* title = sharedName("title");
    // One pointer finds the column in both entities and is itself the name of each, so no copy of
    // the text was made per entity.
    EXPECT_EQ(lists->columnNamed(title)->name(), title);
    EXPECT_EQ(tasks->columnNamed(title)->name(), title);
    // Looked up with a separate String of the same text, the column still answers with the shared
    // one. The UTF-16 form of sharedName leads to the same String as the text read from the file.
    EXPECT_EQ(tasks->columnNamed(str("duration").get())->name(), sharedName(u"duration"));
    EXPECT_EQ(tasks->relationshipNamed(str("parent").get())->name(), sharedName("parent"));
    // Case counts: names that differ only in it are two Strings.
    EXPECT_NE(sharedName("title"), sharedName("Title"));
}
