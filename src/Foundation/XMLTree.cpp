/*
 * Turns parsed XML into a tree of XMLElement nodes. A load parses the input, and if that succeeds,
 * a builder walks down from the root: node() makes an element and calls fill(), which sets its
 * attributes and calls node() again for each child. The builder's name table and empty String are
 * shared across that walk. Each load replaces both the root and the error message, so a failed one
 * also drops an earlier tree.
 */
#include "Foundation/XMLTree.h"

#include "Platform/Core/UnicodeText.h"
#include "Platform/Core/XMLDocument.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZFoundation {

ZF_DEFINE_CLASS(XMLTree, XMLNode)

namespace {

using Kind = Platform::XMLDocument::Kind;

String* newString(const std::string& utf8) { return String::fromUTF8(utf8); }

} // namespace

String* XMLNodeBuilder::name(const std::string& utf8)
{
    // The lookup inserts an empty slot for a new name, which is filled at once. The pointer
    // returned is borrowed from the table; elements and attributes draw their names from the same
    // one.
    ObjPtr<String>& slot = _names[utf8];
    if (!slot)
        slot = adopt(newString(utf8));
    return slot.get();
}

ObjPtr<XMLElement> XMLNodeBuilder::node(const Platform::XMLDocument::Node& from)
{
    Kind kind = from.kind();
    if (kind == Kind::Comment || kind == Kind::Other)
        return {};
    auto node = adopt(new XMLElement());
    std::string nodeName = from.name();
    // An empty name leaves the node's name null, which is how textContent() recognises text.
    if (!nodeName.empty())
        node->setName(name(nodeName));
    ObjPtr<String> text = fill(node.get(), from);
    // For an instruction fill() gives just the shared empty String, so its content is read here
    // instead.
    if (kind == Kind::ProcessingInstruction)
        node->setStringValue(adopt(newString(from.content())).get());
    else
        node->setStringValue(text.get());
    return node;
}

ObjPtr<String> XMLNodeBuilder::fill(XMLElement* element, const Platform::XMLDocument::Node& from)
{
    Kind kind = from.kind();
    if (kind == Kind::Text || kind == Kind::CDATA)
        return adopt(newString(from.content()));
    if (kind != Kind::Element)
        return empty();
    std::vector<std::pair<std::string, std::string>> attributes = from.attributes();
    if (!attributes.empty())
        element->reserveAttributes(attributes.size());
    for (auto& [attribute, value] : attributes)
        element->setAttribute(name(attribute), adopt(newString(value)).get());
    // The first text is shared as it is, and joining starts with the second. For the children text
    // "a", an element, text "c" and text "d", onlyText is "a", then joined becomes "ac" and
    // finally "acd"; the text inside the element is not included.
    ObjPtr<String> onlyText;
    std::u16string joined;
    int texts = 0;
    for (auto child = from.firstChild(); !child.isNull(); child = child.nextSibling()) {
        ObjPtr<XMLElement> childNode = node(child);
        // A dropped comment does not break the run: the texts on either side of it are still
        // joined.
        if (!childNode)
            continue;
        element->addChild(childNode.get());
        Kind childKind = child.kind();
        if (childKind == Kind::Text || childKind == Kind::CDATA) {
            String* childText = childNode->stringValue();
            if (++texts == 1)
                onlyText = childText;
            else if (texts == 2)
                joined = onlyText->text() + childText->text();
            else
                joined += childText->text();
        }
    }
    if (texts == 0)
        return empty();
    return texts == 1 ? onlyText : adopt(new String(std::move(joined)));
}

ObjPtr<String> XMLNodeBuilder::empty()
{
    if (!_empty)
        _empty = adopt(new String(std::u16string()));
    return _empty;
}

namespace {

// The root element built from a parsed document, or null.
ObjPtr<XMLElement> rootOf(const Platform::XMLDocument& document, bool parsed)
{
    if (!parsed)
        return {};
    auto root = adopt(new XMLElement());
    Platform::XMLDocument::Node rootNode = document.rootElement();
    XMLNodeBuilder builder;
    root->setName(builder.name(rootNode.name()));
    // The text returned is discarded, so the root's string value stays null; textContent() gives
    // its text.
    builder.fill(root.get(), rootNode);
    return root;
}

} // namespace

XMLTree* XMLTree::loadXMLTree(const String* path, size_t maxBytes)
{
    Platform::XMLDocument document;
    // A null path stops the evaluation before it is dereferenced, and the error below then names
    // the missing path instead of asking the parser.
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
    // On failure the adopted tree is released on return; on success leak() hands the reference to
    // the caller.
    if (!tree->root()) {
        std::fprintf(stderr, "XML: %s\n", tree->errorMessage().c_str());
        return nullptr;
    }
    return tree.leak();
}

} // namespace ZFoundation
