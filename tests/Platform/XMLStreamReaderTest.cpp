// The stream reader node by node: each node's type, depth and text,
// attributes with their references resolved (prefixed ones apart), empty
// elements, skipping, and the refusals on every kind of move.

#include "Platform/Core/XMLStreamReader.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using DatabaseTest::TempFolder;
using Platform::XMLStreamReader;

namespace {

// Binary mode keeps line ends as given. The fixed name matters to the refusal test, which looks
// for "in.xml:1: " in a message.
std::string write(const TempFolder& folder, const std::string& text)
{
    std::string path = folder.file("in.xml");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Every node as "depth type text", the text being an element's name and
// its "a" attribute (or "-" without one, "/" when written empty).
std::string walk(XMLStreamReader& reader)
{
    // Indexed by the value of NodeType, so the order must follow that of its enumerators.
    static const char* const kTypes[] = {"element", "end", "text", "pi", "comment", "other"};
    std::string out;
    while (reader.nextNode()) {
        auto type = reader.nodeType();
        out += std::to_string(reader.depth()) + " " + kTypes[static_cast<int>(type)] + " ";
        if (type == XMLStreamReader::NodeType::Element) {
            // A missing attribute is null and prints "-", while an empty one prints nothing; the
            // two must stay apart.
            const char* a = reader.attribute("a");
            out += reader.name() + " " + (a ? a : "-") + (reader.isEmptyElement() ? " /" : "");
        } else if (type != XMLStreamReader::NodeType::End) {
            // The brackets make an empty value visible in the expected text.
            out += "[" + std::string(reader.value()) + "]";
        }
        out += "\n";
    }
    return out;
}

} // namespace

TEST(XMLStreamReader, GivesEveryNodeWithItsTypeDepthAndText)
{
    TempFolder folder;
    XMLStreamReader reader;
    ASSERT_TRUE(reader.open(write(folder, R"(<?xml version="1.0"?>
<r a="x &amp; &#x263A;&lt;"><e a=""/><!--c--><p:e xmlns:p="urn:p" p:a="no"><![CDATA[<c>]]>t<?pi body?></p:e></r>)")));
    // The attribute's references come out resolved. The empty element e has no end node of its
    // own, and its empty attribute leaves two spaces before the slash. On p:e, the attribute p:a
    // does not answer to "a", hence "-". The CDATA section and the text next to it stay two nodes,
    // the comment comes without its text, and an end node has the depth of its element.
    EXPECT_EQ(walk(reader), "0 element r x & \xe2\x98\xba<\n"
                            "1 element e  /\n"
                            "1 comment []\n"
                            "1 element p:e -\n"
                            "2 text [<c>]\n"
                            "2 text [t]\n"
                            "2 pi [body]\n"
                            "1 end \n"
                            "0 end \n");
    EXPECT_FALSE(reader.failed()) << reader.errorMessage();
}

TEST(XMLStreamReader, SkipsAnElementWithAllBelowIt)
{
    TempFolder folder;
    XMLStreamReader reader;
    ASSERT_TRUE(reader.open(write(folder, "<r><a><b/><c>t</c></a><d a='1'/></r>")));
    ASSERT_TRUE(reader.nextElement());
    ASSERT_TRUE(reader.nextElement());
    EXPECT_EQ(reader.name(), "a");
    // Leaves out b, c and the text, and lands on the next element, d, not on the end of a.
    ASSERT_TRUE(reader.skipElement());
    EXPECT_EQ(reader.name(), "d");
    EXPECT_STREQ(reader.attribute("a"), "1");
    EXPECT_EQ(reader.attribute("b"), nullptr);
    // No element follows d, so this is false as well; failed() is what tells the plain end of the
    // document from an error.
    EXPECT_FALSE(reader.skipElement());
    EXPECT_FALSE(reader.failed());
}

TEST(XMLStreamReader, RefusesOnEveryKindOfMove)
{
    // With 300 levels the limit of 256 is passed before the missing end tags could matter.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<x>";
    // For the mismatched tags just the file name and line are checked, since the wording after
    // them comes from the XML parser.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>", "document type declarations are not accepted"},
        {"<r>" + deep, "nested more than 256 deep"},
        {"<r><a>t</b></r>", "in.xml:1: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        TempFolder folder;
        // Round 0 moves by nextNode, inside walk, and round 1 by nextElement. Each has a new
        // reader, because a failure is final.
        for (int move = 0; move < 2; ++move) {
            XMLStreamReader reader;
            // Opening succeeds even for these texts; the refusal comes while moving through the
            // nodes.
            ASSERT_TRUE(reader.open(write(folder, c.text)));
            if (move == 0)
                walk(reader);
            else
                while (reader.nextElement()) {
                }
            EXPECT_TRUE(reader.failed());
            EXPECT_NE(reader.errorMessage().find(c.message), std::string::npos) << reader.errorMessage();
            // A failed reader stays at its end: another move gives no node.
            EXPECT_FALSE(reader.nextNode());
        }
    }
}
