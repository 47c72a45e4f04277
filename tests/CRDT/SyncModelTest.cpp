// Reading sync model descriptions: entities, edges and their names, the
// descriptions refused, and the dependency order.

#include "Database/CRDT/CRDTEdge.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Foundation/Array.h"
#include "SyncTestSupport.h"

#include <algorithm>
#include <vector>

namespace SyncTest {

// Every load in a test writes the same path, so each description replaces the one before it on
// disk. A test can therefore read several in a row, as the one for refused descriptions does.
class SyncModelTest : public ::testing::Test {
protected:
    // A model read from `<model version="3">` + body + `</model>`.
    ObjPtr<ZCRDT::CRDTModel> load(const std::string& body)
    {
        std::string path = folder.file("model.crdt");
        // The stream inside writeFile is closed when it returns, so the whole description is on
        // disk before the model opens it.
        writeFile(path, "<?xml version=\"1.0\"?><model version=\"3\">" + body + "</model>");
        auto model = adopt(new ZCRDT::CRDTModel());
        // A refused description comes back as a null pointer and the half-read model is let go, so
        // callers test the pointer before using it.
        return model->loadFromFile(str(path.c_str()).get()) ? model : nullptr;
    }
    // One line of text for an entity's relationships, each as name:column:uuidColumn:target with a
    // space after it, the last one included. Both the UUID column and the target are dereferenced,
    // so it suits only entities whose relationships all have them.
    static std::string names(ZDatabase::Entity* entity)
    {
        std::vector<std::string> parts;
        for (ZFoundation::Object* o : entity->relationships()) {
            auto* r = static_cast<ZCRDT::CRDTRelationship*>(o);
            parts.push_back(r->name()->utf8() + ":" + r->column()->utf8() + ":" + r->uuidColumn()->utf8() + ":" +
                            r->target()->name()->utf8());
        }
        // Sorting keeps the expected strings independent of the order in which the entity holds
        // its relationships.
        std::sort(parts.begin(), parts.end());
        std::string out;
        for (auto& part : parts)
            out += part + " ";
        return out;
    }

    DatabaseTest::TempFolder folder;
};

// A well-formed base for the tests. The task's reference has a UUID column of its own, which shows
// below that list_id is tracked for timestamps while list_uuid is not.
const char* const kListAndTask = R"(
  <entity name="list" table="lists" class="CRDTObject"><column name="title" type="varchar" notnull="false"/></entity>
  <entity name="task" table="tasks" class="CRDTVertexDBData">
    <column name="title" type="varchar" notnull="false"/>
    <relationship name="list" column="list_id" reference="list" uuid_column="list_uuid"/>
    <index name="tasks_by_title" column="title"/>
  </entity>)";

TEST_F(SyncModelTest, EdgesTakeTheirNamesFromTheirEnds)
{
    // The graph follows the entities because an edge's ends must already have been read; a graph
    // on its own is among the refused cases below.
    auto model = load(std::string(kListAndTask) + R"(<graph>
        <edge name="edge" table="edges" class="CRDTEdgeDBData" source="task" target="task"/>
        <edge name="membership" table="memberships" class="CRDTEdgeDBData" source="list" target="task">
          <column name="weight" type="double" notnull="false"/>
        </edge></graph>)");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->version(), 3);
    auto* edge = dynamic_cast<ZCRDT::CRDTEdge*>(model->entityNamedCString("edge"));
    ASSERT_NE(edge, nullptr);
    // Both ends are tasks, so the entity's name could not tell them apart; they are called source
    // and target, and the columns follow as source_id and source_uuid.
    EXPECT_EQ(names(edge), "source:source_id:source_uuid:task target:target_id:target_uuid:task ");
    auto* membership = dynamic_cast<ZCRDT::CRDTEdge*>(model->entityNamedCString("membership"));
    ASSERT_NE(membership, nullptr);
    // With two different ends each takes its entity's name: the list end becomes list, list_id and
    // list_uuid.
    EXPECT_EQ(names(membership), "list:list_id:list_uuid:list task:task_id:task_uuid:task ");
    // The two ends form the edge's identity, source first, so component 0 is the list.
    ASSERT_EQ(membership->externalID()->count(), 2u);
    EXPECT_STREQ(membership->externalID()->components()[0]->name()->utf8String(), "list");
    EXPECT_EQ(membership->sourceEntity(), model->entityNamedCString("list"));
    // Only an edge with more than its two ends gets an update trigger.
    EXPECT_EQ(adopt(edge->updateTimestampTriggerSQL()), nullptr);
    auto trigger = adopt(membership->updateTimestampTriggerSQL());
    ASSERT_TRUE(trigger);
    EXPECT_NE(trigger->utf8().find("AFTER UPDATE OF weight ON memberships"), std::string::npos);
    // Model indexes are honoured.
    EXPECT_EQ(model->entityNamedCString("task")->indexes().count(), 1u);
    auto tracked = adopt(dynamic_cast<ZCRDT::CRDT*>(model->entityNamedCString("task"))->timestampTrackedColumns());
    EXPECT_STREQ(tracked->utf8String(), "title, list_id");
}

TEST_F(SyncModelTest, InvalidDescriptionsAreRefused)
{
    const char* const cases[] = {
        // edge end not read before
        R"(<graph><edge name="e" table="es" class="CRDTEdgeDBData" source="task" target="task"/></graph>)",
        // link entity whose identity keeps no UUID
        R"(<entity name="a" table="a_rows" class="CRDTObject"><column name="t" type="int"/></entity>
           <entity name="l" table="l_rows" class="CRDTObject">
             <relationship name="x" column="x_id" reference="a" notnull="true"/>
             <relationship name="y" column="y_id" reference="a" notnull="true" uuid_column="y_uuid"/>
             <uid><component name="x"/><component name="y"/></uid></entity>)",
        // identity component naming no relationship
        R"(<entity name="a" table="a_rows" class="CRDTObject"><uid><component name="nope"/></uid></entity>)",
        // UUID column that is not an identifier
        R"(<entity name="a" table="a_rows" class="CRDTObject"><column name="t" type="int"/></entity>
           <entity name="b" table="b_rows" class="CRDTObject">
             <relationship name="a" column="a_id" reference="a" uuid_column="a uuid"/></entity>)",
    };
    // The description is printed on failure, since the cases have no names.
    for (const char* body : cases)
        EXPECT_FALSE(load(body)) << body;
    // The counterpart to the refusals: the same helper accepts a sound description, so they don't
    // come from load failing on everything.
    EXPECT_TRUE(load(kListAndTask));
}

TEST_F(SyncModelTest, DependencyOrderPutsReferencedEntitiesFirst)
{
    // The task's parent refers to its own entity. That must not count as a cycle, or task, and
    // edge which depends on it, would drop out of the order.
    auto model = load(R"(
      <entity name="list" table="lists" class="CRDTObject"><column name="t" type="int"/></entity>
      <entity name="task" table="tasks" class="CRDTObject">
        <relationship name="list" column="list_id" reference="list"/>
        <relationship name="parent" column="parent_id" reference="task"/></entity>
      <entity name="a" table="a_rows" class="CRDTObject"><column name="t" type="int"/></entity>
      <entity name="b" table="b_rows" class="CRDTObject"><relationship name="a" column="a_id" reference="a"/></entity>
      <graph><edge name="edge" table="edges" class="CRDTEdgeDBData" source="task" target="task"/></graph>)");
    ASSERT_TRUE(model);
    // A cycle between two entities leaves both out.
    auto* a = model->entityNamedCString("a");
    auto* b = model->entityNamedCString("b");
    auto back = adopt(new ZCRDT::CRDTRelationship());
    // The description has b refer to a; this adds a referring to b, so neither can come before the
    // other.
    back->init(str("b").get(), str("b_id").get(), nullptr, b, false, ZDatabase::Relationship::Nullify);
    a->addRelationship(back.get());
    auto order = adopt(model->entitiesInDependencyOrder());
    std::vector<std::string> names;
    for (ZFoundation::Object* o : *order)
        names.push_back(static_cast<ZDatabase::Entity*>(o)->name()->utf8());
    // A name that is not found gives names.size(), past every real index, so a missing list or
    // task fails the comparisons below.
    auto position = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    // Five entities, counting the edge, less a and b leaves three.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_LT(position("list"), position("task"));
    EXPECT_LT(position("task"), position("edge"));
}

} // namespace SyncTest
