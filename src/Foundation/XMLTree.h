#pragma once
// An XML file read into XMLElement nodes: white space and CDATA kept,
// comments dropped, entities and DTDs refused (see Platform/Core/XMLDocument.h).

#include "Foundation/XMLNode.h"
#include "Platform/Core/XMLDocument.h"

#include <string>

namespace ZFoundation {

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
