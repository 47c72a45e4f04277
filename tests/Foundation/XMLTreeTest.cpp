/*
 * Loads XML from memory or from fixture files and checks the node tree that comes out, or the
 * reason why there is none. Elements, runs of text and processing instructions all become
 * XMLElement nodes in document order, while comments leave no node. A failed load shows as a null
 * root together with an error message, so the tests look at the root before they walk the
 * children. Documents that declare or use their own entities, or nest too deeply, are refused as a
 * whole.
 */
#include "Foundation/XMLTree.h"
#include "support/TestObjects.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZFoundation;
using QuilloryTest::utf8;

namespace {

// Hands back the tree whether or not the text could be read; a caller learns of failure from a
// null root() and errorMessage().
ObjPtr<XMLTree> parse(const std::string& text)
{
    auto tree = adopt(new XMLTree());
    tree->loadXMLData(text.data(), text.size());
    return tree;
}


// Works for text nodes too, since they are XMLElements whose name is null. The node must have
// children: children() is null for an element without content.
XMLElement* child(const XMLNode* node, size_t index)
{
    return node->children()->objectAtIndexAs<XMLElement>(index);
}

std::string fixture(const char* name) { return QuilloryTest::fixturesFolder() + "/xml/" + name; }

} // namespace

TEST(XMLTree, RootAttributesCommentsAndSpacedText)
{
    auto tree = parse("<r a=\"1\"><!-- gone --><e/> text </r>");
    XMLElement* root = tree->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(utf8(root->name()), "r");
    // The text after <e/> is read from its own child node below; the root gives no string value
    // for it.
    EXPECT_EQ(root->stringValue(), nullptr);
    EXPECT_EQ(utf8(root->attribute("a")), "1");
    auto key = adopt(String::fromUTF8("a"));
    ASSERT_TRUE(root->attributes());
    EXPECT_EQ(utf8(static_cast<String*>(root->attributes()->objectForKey(key.get()))), "1");
    EXPECT_EQ(root->parent(), nullptr);
    ASSERT_EQ(root->children()->count(), 2u);
    EXPECT_EQ(utf8(child(root, 0)->name()), "e");
    EXPECT_EQ(utf8(child(root, 0)->stringValue()), "");
    EXPECT_EQ(child(root, 0)->children(), nullptr);
    EXPECT_EQ(child(root, 1)->name(), nullptr);
    EXPECT_EQ(utf8(child(root, 1)->stringValue()), " text ");
    EXPECT_EQ(child(root, 1)->parent(), root);
}

TEST(XMLTree, IndentationNodesAndChildrenNamed)
{
    auto tree = parse("<model>\n  <entity n=\"1\"/>\n  <other/>\n  <entity n=\"2\"/>\n</model>");
    XMLElement* root = tree->root();
    ASSERT_TRUE(root);
    // Three elements with white space before, between and after them: 3 + 4 = 7 nodes, so the
    // elements sit at 1, 3 and 5.
    EXPECT_EQ(root->children()->count(), 7u);
    EXPECT_EQ(utf8(child(root, 0)->stringValue()), "\n  ");

    auto entities = adopt(root->childrenNamed("entity"));
    ASSERT_EQ(entities->count(), 2u);
    EXPECT_EQ(utf8(entities->objectAtIndexAs<XMLElement>(0)->attribute("n")), "1");
    EXPECT_EQ(utf8(entities->objectAtIndexAs<XMLElement>(1)->attribute("n")), "2");

    // Names match by case, and no match gives an empty array rather than null, even for an element
    // that has no children at all, as on the next line.
    EXPECT_EQ(adopt(root->childrenNamed("Entity"))->count(), 0u);
    EXPECT_EQ(adopt(child(root, 1)->childrenNamed("entity"))->count(), 0u);
}

TEST(XMLTree, MixedContentJoinsTextInOrder)
{
    auto tree = parse("<r><p>one <b>two</b> three<?pi data?><!--x--></p></r>");
    // The children of p are "one ", b, " three" and the instruction; the comment at the end adds
    // no fifth.
    XMLElement* p = child(tree->root(), 0);
    // Its own text; the text below it on request.
    EXPECT_EQ(utf8(p->stringValue()), "one  three");
    // Descends into b, so "two" lands between its neighbours, but leaves out the instruction's
    // "data". The plain string value above joins just "one " and " three", hence its two spaces.
    EXPECT_EQ(utf8(adopt(p->textContent()).get()), "one two three");
    EXPECT_EQ(utf8(adopt(tree->root()->textContent()).get()), "one two three");
    ASSERT_EQ(p->children()->count(), 4u);
    EXPECT_EQ(utf8(child(p, 0)->stringValue()), "one ");
    EXPECT_EQ(utf8(child(p, 1)->name()), "b");
    EXPECT_EQ(child(p, 1)->children()->count(), 1u);
    EXPECT_EQ(utf8(child(p, 2)->stringValue()), " three");
    EXPECT_EQ(utf8(child(p, 3)->name()), "pi");
    EXPECT_EQ(utf8(child(p, 3)->stringValue()), "data");
}

TEST(XMLTree, ReferencesPrefixesAndNamespaces)
{
    auto tree = parse("<g:r xmlns:g=\"urn:g\" xmlns=\"urn:d\" g:k=\"&lt;&#65;&quot;\">"
                      "<g:e>&amp;&#x263A;</g:e></g:r>");
    XMLElement* root = tree->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(utf8(root->name()), "g:r");
    // Of three attributes in the source, the two xmlns declarations are not counted or found,
    // which leaves g:k. Names keep their prefix as written.
    EXPECT_EQ(root->attributeCount(), 1u);
    EXPECT_EQ(utf8(root->attribute("g:k")), "<A\"");
    EXPECT_EQ(root->attribute("xmlns"), nullptr);
    EXPECT_EQ(utf8(child(root, 0)->name()), "g:e");
    EXPECT_EQ(utf8(child(root, 0)->stringValue()), "&\u263A");
    // An element without attributes has a null map, and a lookup on it gives null instead of
    // reaching up to the parent.
    EXPECT_EQ(child(root, 0)->attributes(), nullptr);
    EXPECT_EQ(child(root, 0)->attribute("g:k"), nullptr);
}

TEST(XMLTree, FileWithCDATAAndComments)
{
    auto path = adopt(String::fromUTF8(fixture("mixed.xml")));
    auto tree = adopt(loadXMLTree(path.get()));
    ASSERT_TRUE(tree);
    XMLElement* root = tree->root();
    EXPECT_EQ(utf8(root->attribute("version")), "3");
    auto entities = adopt(root->childrenNamed("entity"));
    ASSERT_EQ(entities->count(), 2u);
    auto* task = entities->objectAtIndexAs<XMLElement>(0);
    // The CDATA section arrives as one ordinary text node, its < and && taken literally.
    ASSERT_EQ(task->children()->count(), 1u);
    EXPECT_EQ(child(task, 0)->name(), nullptr);
    EXPECT_EQ(utf8(child(task, 0)->stringValue()), "a < b && c");
    EXPECT_EQ(utf8(adopt(entities->objectAtIndexAs<XMLElement>(1)->textContent()).get()), "before bold after");
    // The comment goes; the white space on either side stays as two nodes.
    EXPECT_EQ(root->children()->count(), 6u);
}

TEST(XMLTree, DoctypeWithoutEntitiesIsRead)
{
    // A DOCTYPE alone is no ground for refusal. The host name cannot resolve, so the document has
    // to load without its DTD.
    auto tree = parse("<?xml version=\"1.0\"?>\n<!DOCTYPE graphml SYSTEM \"http://example.invalid/g.dtd\">\n"
                      "<graphml><graph/></graphml>");
    ASSERT_TRUE(tree->root()) << tree->errorMessage();
    EXPECT_EQ(tree->root()->children()->count(), 1u);
}

TEST(XMLTree, RefusedDocumentsGiveNoRootAndAReason)
{
    // 300 open elements, closed again in full, so the text is well-formed and depth is the sole
    // reason to refuse it.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<d>";
    for (int i = 0; i < 300; ++i)
        deep += "</d>";
    // The reason is a piece that the error message must contain, not the whole message; for an
    // undeclared entity it is the entity's quoted name.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>", "entity"},
        {"internal entity", "<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]><r>&b;</r>", "entity"},
        {"parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"http://example.invalid/p\"> %p;]><r/>",
         "entity"},
        {"undeclared entity", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&x;</r>", "'x'"},
        {"undeclared entity in attribute", "<!DOCTYPE r SYSTEM \"r.dtd\"><r a=\"&x;\"/>", "'x'"},
        {"not well-formed", "<r><a></r>", ":1:"},
        {"empty", "", ""},
        {"text only", "just text", ""},
        {"too deep", deep, "deep"},
    };
    for (const Case& c : cases) {
        auto tree = parse(c.text);
        EXPECT_EQ(tree->root(), nullptr) << c.what;
        EXPECT_FALSE(tree->errorMessage().empty()) << c.what;
        EXPECT_NE(tree->errorMessage().find(c.reason), std::string::npos) << c.what << ": " << tree->errorMessage();
    }
}

TEST(XMLTree, ExternalEntityFileIsRefused)
{
    auto path = adopt(String::fromUTF8(fixture("external-entity.xml")));
    auto tree = adopt(new XMLTree());
    // The method returns the tree itself even when loading fails, so its result says nothing about
    // success; the root does.
    EXPECT_EQ(tree->loadXMLTree(path.get()), tree.get());
    EXPECT_EQ(tree->root(), nullptr);
    EXPECT_NE(tree->errorMessage().find("external-entity.xml:3:"), std::string::npos) << tree->errorMessage();
    // The free function returns null on failure, which drops the message; use the method when the
    // reason is needed.
    EXPECT_EQ(loadXMLTree(path.get()), nullptr);
}

TEST(XMLTree, MissingFileGivesNoRoot)
{
    auto path = adopt(String::fromUTF8(fixture("no-such-file.xml")));
    auto tree = adopt(new XMLTree());
    tree->loadXMLTree(path.get());
    EXPECT_EQ(tree->root(), nullptr);
    EXPECT_NE(tree->errorMessage().find("no-such-file.xml"), std::string::npos);
    EXPECT_EQ(loadXMLTree(path.get()), nullptr);
}
