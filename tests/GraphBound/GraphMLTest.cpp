// GraphML import and export of in-memory graphs: the grammar read, typed
// properties, the fixed export lines, escaping, and a round trip.

#include "Foundation/DateUtilities.h"
#include "Foundation/Value.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "support/DatabaseTestSupport.h"
#include "support/TestObjects.h"
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace ZDatabase;
using DatabaseTest::TempFolder;
using QuilloryTest::str;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using ZFoundation::String;
using ZFoundation::Value;
using QuilloryTest::utf8;

namespace {

// Drives GraphML import and export on graphs kept in memory and checks the stored values, the
// counts and what is printed to standard output. importText writes a text into a temporary folder,
// imports it into a ReportCountingGraph and hands back the graph with the captured output, so a
// test can look at both. Vertices are looked up by the ids 1, 2, 3 they get in the order they are
// read, not by the id attribute in the file. A file refused for its content must leave no vertices
// or edges behind and print a line that starts with "Cannot import".
class ReportCountingGraph : public Graph {
public:
    // Answers with Graph's own class object, so code that asks for the class sees a plain Graph
    // and not this subclass.
    const ZFoundation::FoundationClass* getClass() const override { return &Graph::ownClass(); }
    void graphDidChange(ZFoundation::Set* a, ZFoundation::Set* b, ZFoundation::Set* c, ZFoundation::Set* d) override
    {
        // The base class still handles the report; the override only adds the count.
        Graph::graphDidChange(a, b, c, d);
        ++reports;
    }
    int reports = 0;
};

// Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
// statement, so the text is on disk before an import opens it.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

using GraphTest::graphml;

// Holds the graph by ObjPtr: a plain pointer taken from it is good only as long as this result
// lives.
struct Imported {
    ObjPtr<ReportCountingGraph> graph;
    std::string output;
};

// The answer of importGraphML is dropped here, so callers judge success by the counts and the
// output. The folder belongs to the caller and must outlive the call.
Imported importText(const TempFolder& folder, const std::string& text)
{
    std::string path = folder.file("in.graphml");
    writeFile(path, text);
    Imported result{adopt(new ReportCountingGraph()), {}};
    result.graph->initInMemory();
    // GoogleTest allows one capture of stdout at a time, so each capture has to be fetched before
    // the next one starts.
    testing::internal::CaptureStdout();
    result.graph->importGraphML(str(path.c_str()).get());
    result.output = testing::internal::GetCapturedStdout();
    return result;
}

} // namespace

// Nodes a and b become vertices 1 and 2, so the edge from a to b is found under ForeignID(1, 2). A
// data element without a type is stored as a string.
TEST(GraphMLImport, NodesTypedPropertiesAndEdges)
{
    TempFolder folder;
    auto imported = importText(folder, graphml(R"(
        <node id="a"><data key="title" type="string">Report</data></node>
        <node id="b"><data key="done" type="bool">true</data><data key="note">plain</data></node>
        <edge source="a" target="b"/>)"));
    Graph* graph = imported.graph.get();
    // Asserted rather than expected, because the lines below dereference vertices 1 and 2.
    ASSERT_EQ(graph->vertexCount(), 2u);
    ASSERT_EQ(graph->edgeCount(), 1u);
    EXPECT_TRUE(graph->edgeWithForeignID(ForeignID(1, 2)));
    EXPECT_EQ(utf8(graph->vertexWithId(1)->stringForKey(str("title").get())), "Report");
    EXPECT_TRUE(graph->vertexWithId(2)->boolForKey(str("done").get()));
    EXPECT_EQ(utf8(graph->vertexWithId(2)->stringForKey(str("note").get())), "plain");
    // Import adds two vertices and an edge without one call of graphDidChange, yet reporting must
    // be switched on when it returns.
    EXPECT_EQ(imported.graph->reports, 0);
    EXPECT_TRUE(graph->isReportingChanges());
}

TEST(GraphMLImport, PropertyTypesAndTheirTexts)
{
    struct Case {
        const char* data;
        const char* expected; // the stored value's description, or "" when nothing is stored
        const char* output;
    };
    // Only the exact text "true" gives a true bool; "True" and "1" are stored as 0 without a
    // message. A number must use up its whole text, so "4x" is skipped. Dates are stored as
    // seconds since the start of 2001 in UTC: 2020-01-02 is 6940 days later, 599616000 seconds,
    // and 03:04:05 adds 11045, which gives 599627045. A missing key or an empty element stores
    // nothing and prints nothing.
    const Case cases[] = {
        {R"(<data key="p" type="bool">true</data>)", "1", ""},
        {R"(<data key="p" type="bool">True</data>)", "0", ""},
        {R"(<data key="p" type="bool">1</data>)", "0", ""},
        {R"(<data key="p" type="int">-42</data>)", "-42", ""},
        {R"(<data key="p" type="int">4x</data>)", "", "Skipped property p: its text is not a int\n"},
        {R"(<data key="p" type="double">0.1</data>)", "0.1", ""},
        {R"(<data key="p" type="double">nan</data>)", "", "Skipped property p: its text is not a double\n"},
        {R"(<data key="p" type="date">2020-01-02T03:04:05+00:00</data>)", "599627045", ""},
        {R"(<data key="p" type="date">soon</data>)", "", "Skipped property p: its text is not a date\n"},
        {R"(<data key="p" type="number">5</data>)", "", "Unknown type number\n"},
        {R"(<data type="string">no key</data>)", "", ""},
        {R"(<data key="p"></data>)", "", ""},
        {R"(<data key="p" type="string">a &amp; b</data>)", "a & b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        TempFolder folder;
        auto imported = importText(folder, graphml(std::string("<node id=\"n\">") + c.data + "</node>"));
        // The node stays even when its only property is skipped.
        ASSERT_EQ(imported.graph->vertexCount(), 1u);
        ZFoundation::Object* value = imported.graph->vertexWithId(1)->objectForKey(str("p").get());
        // A missing value becomes the empty text, which is how the table marks that nothing is
        // stored.
        std::u16string description = value ? value->description() : u"";
        EXPECT_EQ(std::string(description.begin(), description.end()), c.expected);
        EXPECT_EQ(imported.output, c.output);
    }
}

TEST(GraphMLImport, RelativeDatesCountFromNow)
{
    // The clock has to be fixed before the import, since "+1H" is resolved while the file is read:
    // 1000000 + 3600 = 1003600.
    ZFoundation::DateUtilities::setClockForTesting([] { return 1000000.0; });
    TempFolder folder;
    auto imported = importText(folder, graphml(R"(<node><data key="p" type="date">+1H</data></node>)"));
    // Taken away before the checks, so the fixed clock cannot reach other tests.
    ZFoundation::DateUtilities::setClockForTesting(nullptr);
    auto [found, time] = imported.graph->vertexWithId(1)->doubleForKey(str("p").get());
    EXPECT_TRUE(found);
    EXPECT_EQ(time, 1003600.0);
}

// The nodes a, b, the one without an id and the second b become vertices 1 to 4. The first edge
// comes before its nodes, "zz" names no node and one edge has no target, so these three add
// nothing. The next edge joins 1 and 4, and its repetition adds no second one.
TEST(GraphMLImport, EdgesNeedNodesReadBeforeThem)
{
    TempFolder folder;
    auto imported = importText(folder, graphml(R"(
        <edge source="a" target="b"/>
        <node id="a"/><node id="b"/><node/>
        <edge source="a" target="zz"/>
        <edge source="a"/>
        <node id="b"/>
        <edge source="a" target="b"/>
        <edge source="a" target="b"/>)"));
    Graph* graph = imported.graph.get();
    EXPECT_EQ(graph->vertexCount(), 4u);
    ASSERT_EQ(graph->edgeCount(), 1u);
    // The later node with the same id takes the edge.
    EXPECT_TRUE(graph->edgeWithForeignID(ForeignID(1, 4)));
}

TEST(GraphMLImport, UnreadableFilesAddNothing)
{
    // 400 levels go past the limit of 256 nested elements. Node a comes before them and is
    // complete by then, but it must not remain either.
    const std::string deep = [] {
        std::string open, close;
        for (int i = 0; i < 400; ++i) {
            open += "<x>";
            close += "</x>";
        }
        return graphml("<node id=\"a\"/>" + open + close);
    }();
    // In turn: an empty file, a root element left open, an entity declared in the document, an
    // entity naming an outside file, too deep nesting, and a root without a graph element.
    const std::string cases[] = {
        "",
        "<graphml><graph><node id=\"a\"/></graph>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE graphml [<!ENTITY x \"boom\">]>\n"
        "<graphml><graph><node id=\"a\"><data key=\"t\">&x;</data></node></graph></graphml>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE graphml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
        "<graphml><graph><node id=\"a\"><data key=\"t\">&x;</data></node></graph></graphml>",
        deep,
        "<graphml><nograph><node id=\"a\"/></nograph></graphml>",
    };
    for (const std::string& text : cases) {
        // Cut to 80 characters because the deeply nested text is thousands long.
        SCOPED_TRACE(text.substr(0, 80));
        TempFolder folder;
        auto imported = importText(folder, text);
        EXPECT_EQ(imported.graph->vertexCount(), 0u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(imported.output.rfind("Cannot import ", 0), 0u) << imported.output;
    }
    // A missing file and a null path must both return normally and leave the graph empty. Their
    // output is captured only to keep it out of the test log.
    auto missing = adopt((new Graph())->initInMemory());
    testing::internal::CaptureStdout();
    missing->importGraphML(str("/nonexistent/file.graphml").get());
    missing->importGraphML(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(missing->vertexCount(), 0u);
}

// The whole file is compared byte for byte, so a change of indentation, line order or header shows
// here. Strings are written without a type attribute, and a node without properties still gets an
// opening and a closing line.
TEST(GraphMLExport, FixedLinesWithEscapedTexts)
{
    auto graph = adopt((new Graph())->initInMemory());
    auto v1 = adopt(graph->createVertex(&Vertex::ownClass()));
    v1->setObject(str("title").get(), str("A & B").get());
    auto v2 = adopt(graph->createVertex(&Vertex::ownClass()));
    graph->addVertices({v1.get(), v2.get()});
    graph->addEdge(adopt(graph->createEdge(&Edge::ownClass(), v1.get(), v2.get())).get());

    TempFolder folder;
    std::string path = folder.file("out.graphml");
    ASSERT_TRUE(graph->exportGraphML(str(path.c_str()).get()));
    EXPECT_EQ(DatabaseTest::fileBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
                              "<graph edgedefault=\"directed\">\n"
                              "\t<node id=\"1\">\n"
                              "\t\t<data key=\"title\">A &amp; B</data>\n"
                              "\t</node>\n"
                              "\t<node id=\"2\">\n"
                              "\t</node>\n"
                              "\t<edge source=\"1\" target=\"2\"/>\n"
                              "</graph>\n"
                              "</graphml>\n");
}

// Export answers false for a parent folder that does not exist, and does not create it, for a file
// name of 1100 characters, longer than common file systems accept, and for a null path.
TEST(GraphMLExport, FailsWithoutWritingForBadPaths)
{
    auto graph = adopt((new Graph())->initInMemory());
    TempFolder folder;
    EXPECT_FALSE(graph->exportGraphML(str((folder.path() + "/missing/out.graphml").c_str()).get()));
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/missing"));
    EXPECT_FALSE(graph->exportGraphML(str((folder.path() + "/" + std::string(1100, 'x')).c_str()).get()));
    EXPECT_FALSE(graph->exportGraphML(nullptr));
}

// Covers text, bool, integer and double values. XML parsers turn a raw carriage return into a line
// feed, so the title comes back equal only if that character is written as a reference.
TEST(GraphMLRoundTrip, ValuesOfEveryKindAndHostileTextsComeBack)
{
    auto graph = adopt((new Graph())->initInMemory());
    auto v1 = adopt(graph->createVertex(&Vertex::ownClass()));
    auto v2 = adopt(graph->createVertex(&Vertex::ownClass()));
    // A title that would close the data element and open a node if written raw.
    v1->setObject(str("title").get(), str("x</data></node><node id=\"9\"><data key=\"t\">'\"\t\n\r").get());
    v1->setBool(str("done").get(), true);
    // This is 2^53 + 1, which a double cannot hold: a detour through double would bring back
    // 9007199254740992.
    v1->setLongLong(str("big").get(), 9007199254740993LL);
    // Needs more digits than the usual six: printed that short, it would come back as 631152000
    // without its fraction.
    v1->setDouble(str("due").get(), 631152000.123456789);
    // The key ends up in an attribute, where quotes need escaping as well.
    v2->setObject(str("key with \"quotes\" & <tags>").get(), str("v").get());
    v2->setInt(str("small").get(), -7);
    graph->addVertices({v1.get(), v2.get()});
    // Runs from the second vertex to the first, so mixing up source and target would make the
    // graphs differ.
    graph->addEdge(adopt(graph->createEdge(&Edge::ownClass(), v2.get(), v1.get())).get());

    TempFolder folder;
    std::string path = folder.file("out.graphml");
    ASSERT_TRUE(graph->exportGraphML(str(path.c_str()).get()));
    auto back = adopt((new Graph())->initInMemory());
    testing::internal::CaptureStdout();
    back->importGraphML(str(path.c_str()).get());
    // A property skipped for its type or text would print a line, so silence is part of the check.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(back->isEqualToGraph(graph.get()));
}

TEST(GraphMLExport, CharactersXMLCannotHoldAreDropped)
{
    auto graph = adopt((new Graph())->initInMemory());
    auto v = adopt(graph->createVertex(&Vertex::ownClass()));
    // XML 1.0 allows neither U+0001, a lone surrogate nor U+FFFE. The emoji is a proper surrogate
    // pair and must survive as its four UTF-8 bytes, next to the "a" and "b" around the dropped
    // characters.
    std::u16string text = u"a";
    text += char16_t(0x1);
    text += char16_t(0xd800); // lone surrogate
    text += u"b";
    text += char16_t(0xfffe);
    text += u"\U0001F600";
    v->setObject(str("t").get(), adopt(new String(text)).get());
    graph->addVertex(v.get());
    TempFolder folder;
    std::string path = folder.file("out.graphml");
    ASSERT_TRUE(graph->exportGraphML(str(path.c_str()).get()));
    auto back = adopt((new Graph())->initInMemory());
    back->importGraphML(str(path.c_str()).get());
    ASSERT_EQ(back->vertexCount(), 1u);
    EXPECT_EQ(utf8(back->vertexWithId(1)->stringForKey(str("t").get())), "ab\xF0\x9F\x98\x80");
}

// The limits are given as file bytes, nodes and edges, and an empty list keeps the defaults. Each
// of the first three cases breaks one limit only. The stray "<oops" comes after the complete
// document, when all nodes and edges have been read.
TEST(GraphMLImport, LimitsAndLateFaultsRefuseTheWholeFile)
{
    const std::string threeNodes = graphml("<node id='a'/><node id='b'/><node id='c'/>"
                                           "<edge source='a' target='b'/><edge source='b' target='c'/>");
    struct Case {
        const char* name;
        std::string text;
        GraphMLLimits limits;
        const char* message;
    } cases[] = {
        {"size", threeNodes, {100, 10, 10}, "the file is larger than 100 bytes (the GraphML file size limit)"},
        {"nodes", threeNodes, {1 << 20, 2, 10}, "more than 2 nodes (the GraphML node limit)"},
        {"edges", threeNodes, {1 << 20, 10, 1}, "more than 1 edges (the GraphML edge limit)"},
        {"fault after the graph", threeNodes + "<oops", {}, "in.graphml:"},
        {"document type", "<!DOCTYPE g [<!ENTITY e 'x'>]><graphml><graph><node id='a'>&e;</node></graph></graphml>",
         {}, "document type declarations"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string path = folder.file("in.graphml");
        writeFile(path, c.text);
        auto graph = adopt((new Graph())->initInMemory());
        // Set before the import, which is what the limits apply to.
        graph->setGraphMLLimits(c.limits);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(graph->importGraphML(str(path.c_str()).get())) << c.name;
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output.rfind("Cannot import ", 0), 0u) << c.name << ": " << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.name << ": " << output;
        // What was read before the fault is taken back.
        EXPECT_EQ(graph->vertexCount(), 0u) << c.name;
        EXPECT_EQ(graph->edgeCount(), 0u) << c.name;
    }
    TempFolder folder;
    std::string path = folder.file("in.graphml");
    writeFile(path, threeNodes);
    auto graph = adopt((new Graph())->initInMemory());
    // Exactly three nodes and two edges: a count equal to its limit is still accepted.
    graph->setGraphMLLimits({1 << 20, 3, 2});
    EXPECT_TRUE(graph->importGraphML(str(path.c_str()).get()));
    EXPECT_EQ(graph->vertexCount(), 3u);
    EXPECT_EQ(graph->edgeCount(), 2u);
}

// Imports `text` in a child process; exits 0 when the import answered
// `expected` and the child grew by less than `limitBytes`.
void importInChild(const std::string& path, const std::string& text, bool expected, long limitBytes)
{
    writeFile(path, text);
    // Measured after the file is written, so the memory for building the text is already in the
    // first figure.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    auto graph = adopt((new Graph())->initInMemory());
    testing::internal::CaptureStdout();
    bool imported = graph->importGraphML(str(path.c_str()).get());
    testing::internal::GetCapturedStdout();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is the peak, in kilobytes on Linux, so memory that the import has already freed
    // again still counts.
    long grown = (after.ru_maxrss - before.ru_maxrss) * 1024;
    std::fprintf(stderr, "imported %d, grew %ld bytes\n", imported, grown);
    // EXPECT_EXIT needs the child to end by itself; the exit code is the only result that reaches
    // the parent.
    std::exit(imported == expected && grown < limitBytes ? 0 : 1);
}

// Sanitizers keep freed memory aside: the growth says nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kImportGrowthLimit = 1L << 40;
#else
// 50 MiB leaves room for a few copies of a 1 MiB text, but not for one in each of 250 nested
// elements, which would take 250 MiB.
constexpr long kImportGrowthLimit = 50L << 20;
#endif

TEST(GraphMLImport, NestedTextIsHeldOnce)
{
    TempFolder folder;
    std::string path = folder.file("nested.graphml");
    auto nested = [](size_t bytes) {
        std::string open, close;
        // 250 levels, with the node and data elements around them, stay below the limit of 256, so
        // the small text is accepted and only the size of the large one decides.
        for (int i = 0; i < 250; ++i) {
            open += "<x>";
            close += "</x>";
        }
        return graphml("<node id='n'><data key='k'>" + open + std::string(bytes, 't') + close + "</data></node>");
    };
    // 1 MiB inside 250 elements: each element once held all the text below it.
    EXPECT_EXIT(importInChild(path, nested(1 << 20), true, kImportGrowthLimit), testing::ExitedWithCode(0), "");
    // 16 MiB in one text node is beyond the parser's limit: refused, not a crash.
    EXPECT_EXIT(importInChild(path, nested(16 << 20), false, kImportGrowthLimit), testing::ExitedWithCode(0), "");
}

// A child's first text node, CDATA section or processing instruction gives the value, and comments
// before it are passed over. If an element comes first, its own direct text is used without that
// of deeper elements, so "own" and " text" join and "deep" is left out. An empty element there
// stores an empty string, unlike a child with no content, which stores nothing. Whitespace counts
// as text. The child's name does not matter, but its key attribute must have no prefix.
TEST(GraphMLImport, PropertiesComeFromDirectChildrenAndTheirFirstText)
{
    struct Case {
        const char* children;
        const char* expected; // the stored text, or null when nothing is stored
    };
    const Case cases[] = {
        {R"(<data key="p"><![CDATA[<x> & y]]></data>)", "<x> & y"},
        {R"(<data key="p"><!-- c -->after<!-- d -->tail</data>)", "after"},
        {R"(<data key="p"><?pi content?>tail</data>)", "content"},
        {R"(<data key="p"><b>own<i>deep</i> text</b>tail</data>)", "own text"},
        {R"(<data key="p"><b/>tail</data>)", ""},
        {"<data key=\"p\">\n  <b>x</b></data>", "\n  "},
        {R"(<any key="p">element name</any>)", "element name"},
        {R"(<data key="&#112;">by reference</data>)", "by reference"},
        {R"(<data><data key="p">nested</data></data>)", nullptr},
        {R"(<data xmlns:g="urn:g" g:key="p">prefixed</data>)", nullptr},
        {R"(<data key="p"><!-- only a comment --></data>)", nullptr},
        {R"(<data key="p"/>)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        TempFolder folder;
        // The second, empty node shows that a property does not carry over to the next node.
        auto imported = importText(folder, graphml(std::string("<node>") + c.children + "</node><node/>"));
        ASSERT_EQ(imported.graph->vertexCount(), 2u);
        String* text = imported.graph->vertexWithId(1)->stringForKey(str("p").get());
        // Null and empty text are kept apart here, since "" is a stored value in one of the cases.
        EXPECT_EQ(text != nullptr, c.expected != nullptr);
        if (text && c.expected) {
            EXPECT_EQ(utf8(text), c.expected);
        }
        EXPECT_FALSE(imported.graph->vertexWithId(2)->hasValue(str("p").get()));
    }
}

// Node a is complete before each fault, so the zero counts prove that it is taken back. The faults
// are too deep nesting, an undeclared entity, and a data element left open inside a node and
// inside an edge.
TEST(GraphMLImport, FaultsInsideANodeRefuseTheFile)
{
    std::string open, close;
    for (int i = 0; i < 300; ++i) {
        open += "<x>";
        close += "</x>";
    }
    struct Case {
        std::string text;
        // Where only the file name and a colon are expected, the wording of the parser's own
        // message is left open.
        const char* message;
    } cases[] = {
        {graphml("<node id='a'/><node id='b'><data key='p'>" + open + close + "</data></node>"),
         "elements are nested more than 256 deep"},
        {graphml("<node id='a'/><node id='b'><data key='p'>&undeclared;</data></node>"), "in.graphml:"},
        {graphml("<node id='a'/><node id='b'><data key='p'>text</node>"), "in.graphml:"},
        {graphml("<node id='a'/><edge source='a' target='a'><data key='p'>x</edge>"), "in.graphml:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        TempFolder folder;
        auto imported = importText(folder, c.text);
        EXPECT_EQ(imported.graph->vertexCount(), 0u);
        EXPECT_EQ(imported.graph->edgeCount(), 0u);
        EXPECT_EQ(imported.output.rfind("Cannot import ", 0), 0u) << imported.output;
        EXPECT_NE(imported.output.find(c.message), std::string::npos) << imported.output;
    }
}
