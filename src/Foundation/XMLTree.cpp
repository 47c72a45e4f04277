#include "Foundation/XMLTree.h"

#include "Platform/Core/UnicodeText.h"
#include "Platform/Core/XMLDocument.h"

#include <cstdio>

namespace ZFoundation {

ZF_DEFINE_CLASS(XMLTree, XMLNode)

namespace {

using Kind = Platform::XMLDocument::Kind;

String* newString(const std::string& utf8) { return String::fromUTF8(utf8); }

void copyAttributes(XMLElement* element, const Platform::XMLDocument::Node& from)
{
    for (auto& [name, value] : from.attributes())
        element->setAttribute(adopt(newString(name)).get(), adopt(newString(value)).get());
}

// Fills `element` from `from` and answers its own text: the content of a
// text or CDATA node, the direct text and CDATA children's joined for an
// element. Depth is bounded by the document's nesting limit.
std::u16string fill(XMLElement* element, const Platform::XMLDocument::Node& from)
{
    Kind kind = from.kind();
    if (kind == Kind::Text || kind == Kind::CDATA)
        return Platform::utf8ToUTF16(from.content());
    if (kind != Kind::Element)
        return {};
    copyAttributes(element, from);
    std::u16string text;
    for (auto child = from.firstChild(); !child.isNull(); child = child.nextSibling()) {
        Kind childKind = child.kind();
        if (childKind == Kind::Comment || childKind == Kind::Other)
            continue;
        auto node = adopt(new XMLElement());
        std::string name = child.name();
        if (!name.empty())
            node->setName(adopt(newString(name)).get());
        element->addChild(node.get());
        std::u16string childText = fill(node.get(), child);
        if (childKind == Kind::ProcessingInstruction)
            node->setStringValue(adopt(newString(child.content())).get());
        else
            node->setStringValue(adopt(new String(childText)).get());
        if (childKind == Kind::Text || childKind == Kind::CDATA)
            text += childText;
    }
    return text;
}

// The root element built from a parsed document, or null.
ObjPtr<XMLElement> rootOf(const Platform::XMLDocument& document, bool parsed)
{
    if (!parsed)
        return {};
    auto root = adopt(new XMLElement());
    Platform::XMLDocument::Node rootNode = document.rootElement();
    root->setName(adopt(newString(rootNode.name())).get());
    fill(root.get(), rootNode);
    return root;
}

} // namespace

XMLTree* XMLTree::loadXMLTree(const String* path, size_t maxBytes)
{
    Platform::XMLDocument document;
    bool parsed = path && document.parseFile(path->utf8(), maxBytes);
    _root = rootOf(document, parsed);
    _error = parsed ? std::string() : path ? document.errorMessage() : std::string("no path given");
    return this;
}

XMLTree* XMLTree::loadXMLData(const char* bytes, size_t length)
{
    Platform::XMLDocument document;
    bool parsed = document.parse(bytes, length);
    _root = rootOf(document, parsed);
    _error = parsed ? std::string() : document.errorMessage();
    return this;
}

XMLTree* loadXMLTree(const String* path)
{
    auto tree = adopt(new XMLTree());
    tree->loadXMLTree(path);
    if (!tree->root()) {
        std::fprintf(stderr, "XML: %s\n", tree->errorMessage().c_str());
        return nullptr;
    }
    return tree.leak();
}

} // namespace ZFoundation
