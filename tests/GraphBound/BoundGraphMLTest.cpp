// GraphML into and out of a graph bound to a database: rows and one commit,
// the column allow-list, hostile files, a failed commit, and the round trip
// import, commit, export, import.

#include "Foundation/Value.h"
#include "support/BoundGraphSupport.h"
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

using namespace BoundGraphTest;
using DatabaseTest::TempFolder;
using namespace std::string_literals;

namespace {

using GraphTest::graphml;

// Imports the text; answers what the import printed.
std::string importText(Graph* graph, const TempFolder& folder, const std::string& text)
{
    std::string path = folder.file("in.graphml");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the import opens it. Binary mode keeps line ends and NUL bytes as given.
    std::ofstream(path, std::ios::binary) << text;
    // The import reports trouble by printing, so captured output is how the tests learn what was
    // skipped or refused.
    testing::internal::CaptureStdout();
    graph->importGraphML(str(path.c_str()).get());
    return testing::internal::GetCapturedStdout();
}

const char* kAllRows = "SELECT id, title, done, due, rank, code, icon FROM vertices ORDER BY id";

// The graph by titles: every vertex's values and every edge as a pair of
// titles; identifiers left out, so that graphs in two files compare.
struct Shape {
    // Keyed by title, so titles have to be unique within a graph: two vertices with the same title
    // would fold into one entry, and edges between equal pairs of titles likewise.
    std::map<std::string, std::string> vertices;
    std::set<std::pair<std::string, std::string>> edges;
    bool operator==(const Shape&) const = default;
};

std::string title(Vertex* vertex)
{
    ZFoundation::String* s = vertex->stringForKey(str("title").get());
    return s ? s->utf8() : "?";
}

Shape shapeOf(Graph* graph)
{
    Shape shape;
    std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
    while (vertices->next()) {
        Vertex* vertex = vertices->current();
        auto values = adopt(vertex->allValues());
        // Sorting by key makes the text independent of the order in which a dictionary lists its
        // entries, which may differ between two equal graphs.
        std::map<std::string, std::string> sorted;
        for (const auto& entry : values->entries()) {
            std::u16string key = entry.key()->description(), value = entry.value()->description();
            // Goes unit by unit from UTF-16 to char, which is exact for the ASCII values used in
            // these graphs.
            sorted[std::string(key.begin(), key.end())] = std::string(value.begin(), value.end());
        }
        std::string text;
        for (auto& [k, v] : sorted)
            text += k + "=" + v + ";";
        shape.vertices[title(vertex)] = text;
    }
    std::unique_ptr<EdgeIterator> edges(graph->edgeIterator());
    while (edges->next())
        shape.edges.insert({title(edges->current()->source()), title(edges->current()->target())});
    return shape;
}

} // namespace

TEST(BoundGraphML, NodesAndEdgesBecomeRowsSavedByOneCommit)
{
    auto db = openBound();
    auto graph = bindGraph(db.get());
    TempFolder folder;
    std::string output = importText(graph.get(), folder, graphml(R"(
        <node id="a"><data key="title">Report</data><data key="rank" type="int">4</data></node>
        <node id="b"><data key="title">Review</data><data key="done" type="bool">true</data>
                     <data key="due" type="date">2020-01-02T03:04:05+00:00</data></node>
        <edge source="a" target="b"/>)"));
    EXPECT_EQ(output, "");
    EXPECT_TRUE(graph->reports.empty());
    // Columns absent from the file show their defaults, 0 for done and NULL for the others. The
    // date is stored as seconds since the start of 2001 in UTC: 1577934245 in Unix time less
    // 978307200 gives 599627045.
    EXPECT_EQ(dump(db.get(), "SELECT id, title, done, due, rank FROM vertices ORDER BY title"),
              "1|Report|0|NULL|4\n2|Review|1|599627045.0|NULL\n");
    // The names a and b serve only to join edges to nodes within the file; the rows get ids of
    // their own.
    EXPECT_EQ(dump(db.get(), "SELECT source_id, target_id FROM edges"), "1|2\n");
    ASSERT_TRUE(graph->vertexWithId(1));
    EXPECT_EQ(title(graph->vertexWithId(1)), "Report");
    EXPECT_TRUE(graph->edgeWithForeignID(ForeignID(1, 2)));
    // Everything was saved: a further commit has nothing to do.
    EXPECT_TRUE(db->commit());
    EXPECT_EQ(dump(db.get(), "SELECT COUNT(*) FROM vertices"), "2\n");
}

TEST(BoundGraphML, OnlyKnownColumnsWithTheirTypesAreWritten)
{
    struct Case {
        const char* data;
        const char* output;
    };
    // Each property fails at one particular check. The columns id and source_id are refused just
    // like unknown ones, so a file cannot choose row ids. Data without a type counts as a string,
    // which is why an untyped true is turned down for done. "seven" has the right type but does
    // not parse. In the last case the line break and the accented letter are each printed as ?,
    // which keeps the message on one line.
    const Case cases[] = {
        {R"(<data key="secret">x</data>)", "Skipped property secret: no such column\n"},
        {R"(<data key="id" type="int">99</data>)", "Skipped property id: no such column\n"},
        {R"(<data key="source_id" type="int">1</data>)", "Skipped property source_id: no such column\n"},
        {R"(<data key="done">true</data>)", "Skipped property done: its column takes bool values\n"},
        {R"(<data key="rank" type="double">1.5</data>)", "Skipped property rank: its column takes int values\n"},
        {R"(<data key="title" type="int">7</data>)", "Skipped property title: its column takes string values\n"},
        {R"(<data key="due">tomorrow</data>)", "Skipped property due: its column takes double values\n"},
        {R"(<data key="rank" type="int">seven</data>)", "Skipped property rank: its text is not a int\n"},
        {R"(<data key="code">X1</data>)", "Skipped property code: its column takes unique values\n"},
        {R"(<data key="icon">AAAA</data>)", "Skipped property icon: its column cannot be imported\n"},
        {R"(<data key="na&#10;m&#233;">x</data>)", "Skipped property na?m?: no such column\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // A fresh database for each case lets the node always come out as row 1.
        auto db = openBound();
        auto graph = bindGraph(db.get());
        TempFolder folder;
        std::string output =
            importText(graph.get(), folder, graphml(std::string("<node id=\"n\">") + c.data + "</node>"));
        EXPECT_EQ(output, c.output);
        // The node is still made, with nothing but its defaults.
        EXPECT_EQ(dump(db.get(), kAllRows), "1|NULL|0|NULL|NULL|NULL|NULL\n");
    }
}

TEST(BoundGraphML, HostileFilesChangeNothing)
{
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<data key=\"title\">";
    // Most cases hold a well-formed node, so an import that wrote rows while still reading would
    // leave one behind. They cover deep nesting, an internal entity, an external DTD, an external
    // entity, an unclosed node and a NUL byte. The s suffix on the last is needed because a string
    // built from a plain literal would end at the NUL.
    const std::string cases[] = {
        graphml("<node id=\"a\"><data key=\"title\">x</data></node>" + deep),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE graphml [<!ENTITY big \"xxxxxxxxxxxxxxxxxxxx\">]>\n" +
            graphml("<node id=\"a\"><data key=\"title\">&big;</data></node>"),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE graphml SYSTEM \"http://example.invalid/graphml.dtd\">\n" +
            graphml("<node id=\"a\"/>"),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE graphml [<!ENTITY f SYSTEM \"file:///etc/hostname\">]>\n" +
            graphml("<node id=\"a\"><data key=\"title\">&f;</data></node>"),
        graphml("<node id=\"a\"><data key=\"title\">x</data></node><node id=\"b\">"),
        "<graphml><graph><node id=\"a\"/>\0</graph></graphml>"s,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 120));
        auto db = openBound();
        // Inserted before the graph is bound, so that the graph starts with one vertex and any
        // loss or addition shows in the count.
        ASSERT_TRUE(db->executeFormat("INSERT INTO vertices (id, title) VALUES (7, 'kept');"));
        auto graph = bindGraph(db.get());
        // Discards what was reported up to now, so the check below sees only what the import
        // causes.
        graph->reports.clear();
        TempFolder folder;
        std::string output = importText(graph.get(), folder, text);
        // Finding the text at position 0 means that the output starts with it; the reason that
        // follows is left open.
        EXPECT_EQ(output.rfind("Cannot import ", 0), 0u) << output;
        EXPECT_EQ(dump(db.get(), kAllRows), "7|kept|0|NULL|NULL|NULL|NULL\n");
        EXPECT_EQ(dump(db.get(), "SELECT COUNT(*) FROM edges"), "0\n");
        EXPECT_EQ(graph->vertexCount(), 1u);
        EXPECT_TRUE(graph->reports.empty());
        // A refused import must leave the graph registered with the database as its context, as it
        // was before.
        EXPECT_EQ(db->objectRegisteredContext(), graph.get());
    }
}

TEST(BoundGraphML, AFailedCommitTakesTheImportBack)
{
    auto db = openBound();
    // The trigger refuses one title at insertion. The file itself is well formed, so the import
    // gets through reading it and fails only when the rows are saved.
    ASSERT_TRUE(db->executeFormat("CREATE TRIGGER refuse BEFORE INSERT ON vertices WHEN NEW.title = 'boom' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    auto graph = bindGraph(db.get());
    // This vertex is still uncommitted when the import starts, so undoing the import must separate
    // its rows from those already pending.
    Vertex* own = addVertex(graph.get(), "own");
    graph->reports.clear();
    TempFolder folder;
    std::string output = importText(graph.get(), folder, graphml(R"(
        <node id="a"><data key="title">fine</data></node>
        <node id="b"><data key="title">boom</data></node>
        <edge source="a" target="b"/>)"));
    EXPECT_NE(output.find("the rows could not be saved"), std::string::npos) << output;
    // Even the acceptable row "fine" is gone: the save works as a whole or not at all.
    EXPECT_EQ(dump(db.get(), "SELECT COUNT(*) FROM vertices"), "0\n");
    EXPECT_EQ(graph->vertexCount(), 1u);
    EXPECT_EQ(graph->edgeCount(), 0u);
    EXPECT_TRUE(graph->reports.empty());
    // What was pending before the import is still pending, and saved alone.
    ASSERT_TRUE(graph->commit(nullptr));
    EXPECT_EQ(dump(db.get(), "SELECT title FROM vertices"), "own\n");
    // The pointer from before the import is still good, and its id has turned from temporary to
    // final.
    EXPECT_GT(own->identifier(), 0);
}

TEST(BoundGraphML, ImportCommitExportAndImportGiveTheSameGraph)
{
    TempFolder folder;
    auto db = openBound(folder.file("first.sqlite"));
    auto graph = bindGraph(db.get());
    // The values are picked to strain the writer and the reader: markup characters, both kinds of
    // quotes, a line break and a tab, a negative number, and a fraction. The .125 is exact in
    // binary, so the comparison needs no tolerance.
    importText(graph.get(), folder, graphml(R"(
        <node id="x"><data key="title">one &lt;&amp;&gt; "quoted" 'single'</data>
                     <data key="due" type="double">631152000.125</data>
                     <data key="rank" type="int">-3</data></node>
        <node id="y"><data key="title">two&#10;lines&#9;tab</data><data key="done" type="bool">true</data></node>
        <node id="z"><data key="title">three</data></node>
        <edge source="x" target="y"/><edge source="y" target="z"/><edge source="x" target="z"/>)"));
    ASSERT_EQ(graph->vertexCount(), 3u);
    // A vertex and a link made by hand, with a date, saved with the rest.
    Vertex* four = addVertex(graph.get(), "four");
    four->setDouble(str("due").get(), 700000000.5);
    // With the three imported edges this makes the four expected further down.
    addEdge(graph.get(), four, graph->vertexWithId(1));
    ASSERT_TRUE(graph->commit(nullptr));

    std::string exported = folder.file("out.graphml");
    ASSERT_TRUE(graph->exportGraphML(str(exported.c_str()).get()));
    auto db2 = openBound(folder.file("second.sqlite"));
    auto graph2 = bindGraph(db2.get());
    testing::internal::CaptureStdout();
    graph2->importGraphML(str(exported.c_str()).get());
    // Silence means that the import accepted every property name and type the export had written.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Compared by title because the rows of the second file may be numbered differently.
    EXPECT_EQ(shapeOf(graph2.get()), shapeOf(graph.get()));
    EXPECT_EQ(shapeOf(graph2.get()).edges.size(), 4u);
    // Compares the tables themselves, leaving the graphs' in-memory values out of it.
    EXPECT_EQ(dump(db2.get(), "SELECT title, done, due, rank FROM vertices ORDER BY title"),
              dump(db.get(), "SELECT title, done, due, rank FROM vertices ORDER BY title"));
    // And the second file's graph, as loaded afresh, is the same.
    auto reloaded = bindGraph(db2.get());
    // The second graph bound to this database has only the saved rows to go by, so a value that
    // never reached them would be missing here.
    EXPECT_EQ(shapeOf(reloaded.get()), shapeOf(graph.get()));
}
