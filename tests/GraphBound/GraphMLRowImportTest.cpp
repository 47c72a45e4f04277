// GraphML written as rows straight into a plain database, then reloaded,
// against the import that makes and commits objects (taken on a database
// of a subclass): the same rows column by column, the same output and the
// same live containers; and a failure part way leaves file and graph as
// they were.

#include "Database/Column.h"
#include "support/BoundContainers.h"
#include "support/BoundGraphSupport.h"
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

using namespace BoundGraphTest;
using DatabaseTest::TempFolder;

namespace {

// Stamps each new row as it is made, like rows that generate their own ids.
class StampedVertexRow : public VertexDBData {
    ZF_CLASS(StampedVertexRow)
public:
    static inline int made = 0;
    void didCreate() override
    {
        VertexDBData::didCreate();
        setObject(str("stamp").get(), str(("made " + std::to_string(++made)).c_str()).get());
    }
};
ZF_DEFINE_CLASS(StampedVertexRow, VertexDBData)

// Any subclass may hook saves: the import then makes and commits objects.
class SubclassDatabase : public Database {};

const char* kRows = "SELECT * FROM vertices ORDER BY id";
const char* kLinks = "SELECT * FROM edges ORDER BY source_id, target_id";
const char* kQuery = "SELECT rowid AS rowid, *, rank * 2 AS twice FROM vertices WHERE done = 0 ORDER BY rank, title, rowid";

using GraphTest::graphml;

// Nodes with every kind of property, skipped and refused ones, a node
// without id, an id used twice, and edges: repeated, to itself, to a node
// that comes later or never.
const char* kNodes = R"(
    <node id="a"><data key="title">Report</data><data key="rank" type="int">4</data>
                 <data key="weight" type="double">0.125</data></node>
    <node id="b"><data key="title">Review</data><data key="done" type="bool">true</data>
                 <data key="due" type="date">2020-01-02T03:04:05+00:00</data><data key="code">X</data></node>
    <node><data key="title">no id</data><data key="note">kept</data><data key="secret">x</data></node>
    <node id="c"><data key="title">Draft</data><data key="rank" type="int">1</data>
                 <data key="rank" type="int">two</data><data key="icon">AA</data></node>
    <node id="a"><data key="title">Second a</data><data key="due" type="double">12.5</data></node>
    <edge source="a" target="b"/><edge source="a" target="b"/><edge source="c" target="c"/>
    <edge source="c" target="a"/><edge source="b" target="d"/><edge source="x" target="c"/>
    <node id="d"><data key="title" type="bool">true</data><data key="rank" type="float">1</data></node>
    <edge source="d" target="c"/>)";

struct Store {
    TempFolder folder;
    ObjPtr<Database> db;
    ObjPtr<RecordingGraph> graph;
    std::unique_ptr<Containers> containers;

    explicit Store(bool subclass)
    {
        db = subclass ? adopt<Database>(new SubclassDatabase()) : adopt(new Database());
        db->init(folder.file("data.sqlite").c_str(), fixture("stamped.xml").c_str());
        // Rows and a link there before, shown by the containers.
        EXPECT_TRUE(db->executeFormat("INSERT INTO vertices (id, title, rank, weight, note) VALUES "
                                      "(1, 'old', 2, 1, ''), (2, 'older', 3, 1, '')"));
        EXPECT_TRUE(db->executeFormat("INSERT INTO edges (source_id, target_id) VALUES (1, 2)"));
        graph = bindGraph(db.get());
        containers = std::make_unique<Containers>(db.get(), graph.get(), kQuery);
    }

    std::string import(const std::string& text, bool* result = nullptr)
    {
        std::string path = folder.file("in.graphml");
        std::ofstream(path, std::ios::binary) << text;
        StampedVertexRow::made = 0;
        testing::internal::CaptureStdout();
        bool imported = graph->importGraphML(str(path.c_str()).get());
        if (result)
            *result = imported;
        return testing::internal::GetCapturedStdout();
    }

    // Everything a user can see: rows and links column by column, the graph
    // and the containers.
    std::string seen()
    {
        std::string out = dump(db.get(), kRows) + "--\n" + dump(db.get(), kLinks) + "--\n";
        out += std::to_string(graph->vertexCount()) + " vertices, " + std::to_string(graph->edgeCount()) + " edges:";
        std::unique_ptr<EdgeIterator> edges(graph->edgeIterator());
        std::set<std::pair<int64_t, int64_t>> keys;
        while (edges->next())
            keys.insert({edges->current()->source()->identifier(), edges->current()->target()->identifier()});
        for (auto [s, t] : keys)
            out += " " + std::to_string(s) + ">" + std::to_string(t);
        return out + "\n" + containers->shown() + "\n";
    }
};

} // namespace

TEST(GraphMLRowImport, GivesTheRowsOutputAndContainersOfTheObjectImport)
{
    Store rows(false), objects(true);
    ObjPtr<Vertex> rowsOld = rows.graph->vertexWithId(1), objectsOld = objects.graph->vertexWithId(1);
    bool rowsResult = false, objectsResult = false;
    std::string rowsOutput = rows.import(graphml(kNodes), &rowsResult);
    std::string objectsOutput = objects.import(graphml(kNodes), &objectsResult);
    EXPECT_TRUE(rowsResult);
    EXPECT_TRUE(objectsResult);
    EXPECT_EQ(rowsOutput, objectsOutput);
    EXPECT_NE(rowsOutput.find("Skipped property code: its column takes unique values"), std::string::npos);
    EXPECT_EQ(rows.seen(), objects.seen());
    // The stamps the row class made, the defaults, the second "a" taking the later edges.
    EXPECT_EQ(dump(rows.db.get(), "SELECT id, title, done, weight, note, stamp FROM vertices WHERE id > 2 ORDER BY id"),
              "3|Report|0|0.125||made 1\n4|Review|1|2.5||made 2\n5|no id|0|2.5|kept|made 3\n"
              "6|Draft|0|2.5||made 4\n7|Second a|0|2.5||made 5\n8|NULL|0|2.5||made 6\n");
    EXPECT_EQ(dump(rows.db.get(), "SELECT source_id, target_id FROM edges WHERE source_id > 2 ORDER BY rowid"),
              "7|4\n6|6\n6|7\n8|6\n");
    EXPECT_EQ(rows.graph->reports, objects.graph->reports);
    // The rows were read again (a reload), the objects made and committed.
    EXPECT_NE(rows.graph->vertexWithId(1), rowsOld.get());
    EXPECT_EQ(objects.graph->vertexWithId(1), objectsOld.get());
    // Both go on alike: a change to an imported vertex is saved and shown.
    for (Store* store : {&rows, &objects}) {
        Vertex* draft = store->graph->vertexWithId(6);
        ASSERT_TRUE(draft);
        draft->setLongLong(str("rank").get(), 9);
        EXPECT_TRUE(store->graph->commit(nullptr));
        EXPECT_FALSE(store->db->hasPendingObjects());
    }
    EXPECT_EQ(rows.seen(), objects.seen());
}

namespace {

// The rows as another connection reads them from the file.
std::string committed(const std::string& file)
{
    sqlite3* connection = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            connection, "SELECT (SELECT group_concat(id || title, ',') FROM vertices), (SELECT COUNT(*) FROM edges)",
            [](void* text, int, char** values, char**) {
                *static_cast<std::string*>(text) = std::string(values[0] ? values[0] : "") + "|" + values[1];
                return 0;
            },
            &out, nullptr);
    sqlite3_close(connection);
    return out;
}

} // namespace

// A text longer than its column takes is cut as a local edit cuts it,
// whether the rows are written straight from their values or as objects,
// never inside a surrogate pair.
TEST(GraphMLRowImport, ATextLongerThanItsColumnTakesIsCut)
{
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string title = std::string(65535, 't') + smile + std::string(5000, 'u');
    std::string stored[2];
    for (bool subclass : {false, true}) {
        TempFolder folder;
        auto db = subclass ? adopt<Database>(new SubclassDatabase()) : adopt(new Database());
        ASSERT_TRUE(db->init(folder.file("data.sqlite").c_str(), fixture("bound.xml").c_str()));
        ObjPtr<RecordingGraph> graph = bindGraph(db.get());
        std::string path = folder.file("in.graphml");
        std::ofstream(path, std::ios::binary)
            << graphml("<node id=\"long\"><data key=\"title\">" + title + "</data></node>");
        testing::internal::CaptureStdout();
        EXPECT_TRUE(graph->importGraphML(str(path.c_str()).get()));
        testing::internal::GetCapturedStdout();
        stored[subclass] = dump(db.get(), "SELECT length(title), length(CAST(title AS BLOB)) FROM vertices");
    }
    EXPECT_EQ(stored[0], "65535|65535\n") << "cut before the pair";
    EXPECT_EQ(stored[1], stored[0]);
}

TEST(GraphMLRowImport, AFailurePartWayLeavesFileAndGraphAsTheyWere)
{
    const std::string before = R"(<node id="p"><data key="title">fine</data></node>
        <node id="q"><data key="title">also fine</data></node><edge source="p" target="q"/>)";
    struct Case {
        const char* name;
        const char* trigger;
        std::string text;
        const char* output;
    };
    const Case cases[] = {
        {"a node refused", "CREATE TRIGGER refuse BEFORE INSERT ON vertices WHEN NEW.title = 'boom' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         graphml(before + R"(<node id="r"><data key="title">boom</data></node><node id="s"/>
                  <edge source="q" target="s"/>)"),
         "the rows could not be saved"},
        {"a link refused", "CREATE TRIGGER refuse BEFORE INSERT ON edges WHEN NEW.source_id = NEW.target_id "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         graphml(before + R"(<edge source="q" target="q"/><node id="s"/>)"), "the rows could not be saved"},
        {"a fault at the end", nullptr, graphml(before) + "<graphml>", "Cannot import"},
        {"too many nodes", nullptr, graphml(before + R"(<node id="r"/><node id="s"/><node id="t"/>)"),
         "more than 4 nodes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(false);
        store.graph->setGraphMLLimits({uint64_t(1) << 20, 4, 10});
        if (c.trigger) {
            ASSERT_TRUE(store.db->executeFormat("%s", c.trigger));
        }
        std::string shown = store.seen();
        std::string file = store.folder.file("data.sqlite");
        std::string stored = committed(file);
        ObjPtr<Vertex> held = store.graph->vertexWithId(1);
        store.graph->reports.clear();

        bool imported = true;
        std::string output = store.import(c.text, &imported);
        EXPECT_FALSE(imported);
        EXPECT_NE(output.find(c.output), std::string::npos) << output;
        EXPECT_EQ(store.seen(), shown);
        EXPECT_EQ(committed(file), stored);
        // No transaction left open, nothing pending, no reload, no report.
        EXPECT_NE(sqlite3_get_autocommit(store.db->connection()), 0);
        EXPECT_FALSE(store.db->hasPendingObjects());
        EXPECT_EQ(store.graph->vertexWithId(1), held.get());
        EXPECT_TRUE(store.graph->reports.empty());
        EXPECT_EQ(store.db->objectRegisteredContext(), store.graph.get());

        // The same database takes the next file.
        EXPECT_TRUE(store.db->executeFormat("DROP TRIGGER IF EXISTS refuse"));
        store.import(graphml(before), &imported);
        EXPECT_TRUE(imported);
        EXPECT_EQ(committed(file), "1old,2older,3fine,4also fine|2");
    }
}

namespace {

// Nodes for rows of the plain class, which the writer binds without an
// object: every column kind, texts from each kind of first child, values
// a node sets and the next one leaves at their defaults, refused values,
// and edges among them.
const char* kPlainNodes = R"(
    <node id="a"><data key="title">Report</data><data key="done" type="bool">true</data>
                 <data key="due" type="date">2020-01-02T03:04:05+00:00</data><data key="rank" type="int">-7</data></node>
    <node id="b"/>
    <node id="c"><data key="title"><![CDATA[a <b> & c]]></data><data key="due" type="double">0.1</data></node>
    <node id="d"><data key="title"><!-- first -->after<!-- x -->tail</data><data key="done" type="bool">yes</data></node>
    <node id="e"><data key="title"><?pi some text?></data><data key="rank" type="int">4x</data></node>
    <node id="f"><data key="title"><b>own<i>deep</i> text<![CDATA[!]]></b>tail</data></node>
    <node id="g"><data key="title"><b/></data><data key="rank" type="double">2</data></node>
    <node id="h"><data key="title">one</data><data key="title">two</data><data key="code">X</data>
                 <data key="icon">AA</data><data key="nothing">x</data><data key="title" type="void">v</data></node>
    <node id="i"><extra key="title">any element</extra><data><data key="rank" type="int">9</data></data></node>
    <node id="j"><data key="title">&#xe9;t&#233; &#x1F600;</data><data key="due" type="double">1e400</data></node>
    <node id="&#107;&amp;"><data key="title">ref id</data></node>
    <edge source="a" target="b"/><edge source="b" target="a"/><edge source="a" target="b"/>
    <edge source="k&amp;" target="j"/><edge source="j" target="zz"/>)";

} // namespace

TEST(GraphMLRowImport, PlainRowsBoundStraightMatchTheObjectImport)
{
    struct Side {
        TempFolder folder;
        ObjPtr<Database> db;
        ObjPtr<RecordingGraph> graph;
    } sides[2];
    std::string outputs[2];
    for (int i = 0; i < 2; ++i) {
        Side& side = sides[i];
        side.db = i == 0 ? adopt(new Database()) : adopt<Database>(new SubclassDatabase());
        ASSERT_TRUE(side.db->init(side.folder.file("data.sqlite").c_str(), fixture("bound.xml").c_str()));
        side.graph = bindGraph(side.db.get());
        std::string path = side.folder.file("in.graphml");
        std::ofstream(path, std::ios::binary) << graphml(kPlainNodes);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(side.graph->importGraphML(str(path.c_str()).get()));
        outputs[i] = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    const char* rows = "SELECT id, title, done, due, rank, code, icon FROM vertices ORDER BY id";
    EXPECT_EQ(dump(sides[0].db.get(), rows), dump(sides[1].db.get(), rows));
    EXPECT_EQ(dump(sides[0].db.get(), kLinks), dump(sides[1].db.get(), kLinks));
    // What the rows hold, so that both sides cannot be wrong alike.
    EXPECT_EQ(dump(sides[0].db.get(), "SELECT id, title, done, rank FROM vertices ORDER BY id"),
              "1|Report|1|-7\n2|NULL|0|NULL\n3|a <b> & c|0|NULL\n4|after|0|NULL\n5|some text|0|NULL\n"
              "6|own text!|0|NULL\n7||0|NULL\n8|two|0|NULL\n9|any element|0|NULL\n"
              "10|\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80|0|NULL\n11|ref id|0|NULL\n");
    EXPECT_EQ(dump(sides[0].db.get(), "SELECT id, due FROM vertices WHERE due IS NOT NULL ORDER BY id"),
              "1|599627045.0\n3|0.1\n");
    EXPECT_EQ(dump(sides[0].db.get(), kLinks), "1|2\n2|1\n11|10\n");
    for (const char* said : {"Skipped property rank: its text is not a int", "Skipped property rank: its column takes int values",
                             "Skipped property code: its column takes unique values",
                             "Skipped property icon: its column cannot be imported", "Skipped property nothing: no such column",
                             "Unknown type void", "Skipped property due: its text is not a double"})
        EXPECT_NE(outputs[0].find(said), std::string::npos) << said << "\n" << outputs[0];
    EXPECT_EQ(sides[0].graph->vertexCount(), 11u);
    EXPECT_EQ(sides[0].graph->edgeCount(), 3u);
}
