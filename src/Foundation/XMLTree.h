#pragma once
// An XML file read into XMLElement nodes: white space and CDATA kept,
// comments dropped, entities and DTDs refused (see Platform/Core/XMLDocument.h).

#include "Foundation/XMLNode.h"
#include "Platform/Core/XMLDocument.h"

#include <string>
#include <unordered_map>

namespace ZFoundation {

// Builds XMLElement nodes from parsed nodes, a whole document or one node
// of a file read as a stream at a time. Nodes are many and their names few:
// a name is one String for every node built; a text is one String shared by
// its node and the element it is the only text of, and every element
// without text shares one empty String.
class XMLNodeBuilder {
public:
    String* name(const std::string& utf8);
    // The node with all below it: an element, a text or CDATA node (nameless),
    // or a processing instruction (named, its content as its value); null for
    // a comment or anything else.
    ObjPtr<XMLElement> node(const Platform::XMLDocument::Node& from);
    // Fills `element` from `from` and answers its own text: the content of a
    // text or CDATA node, the direct text and CDATA children's joined for an
    // element. Depth is bounded by the document's nesting limit.
    ObjPtr<String> fill(XMLElement* element, const Platform::XMLDocument::Node& from);

private:
    ObjPtr<String> empty();

    std::unordered_map<std::string, ObjPtr<String>> _names;
    ObjPtr<String> _empty;
};

class XMLTree : public XMLNode {
    ZF_CLASS(XMLTree)
public:
    XMLTree() = default;

    // Reads the file at `path` (at most `maxBytes`) and builds the nodes
    // below root(). On failure root() stays null and errorMessage() says
    // why. Returns this tree.
    XMLTree* loadXMLTree(const String* path, size_t maxBytes = SIZE_MAX);
    // The same from XML text in memory.
    XMLTree* loadXMLData(const char* bytes, size_t length);

    // Null when no document was read.
    XMLElement* root() const { return _root.get(); }
    // Empty after a successful load.
    const std::string& errorMessage() const { return _error; }

private:
    ObjPtr<XMLElement> _root;
    std::string _error;
};

// A new tree from the file at `path`, or null (the reason written to stderr).
XMLTree* loadXMLTree(const String* path);

} // namespace ZFoundation
