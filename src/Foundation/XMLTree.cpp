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

// Builds the tree of one document. A tree holds many nodes of few names, so
// element and attribute names are one String per distinct name; a text is
// one String shared by its node and the element it is the only text of, and
// every element without text shares one empty String. The tree is never
// changed after it is built.
class TreeBuilder {
public:
    String* name(const std::string& utf8)
    {
        ObjPtr<String>& slot = _names[utf8];
        if (!slot)
            slot = adopt(newString(utf8));
        return slot.get();
    }

    // Fills `element` from `from` and answers its own text: the content of a
    // text or CDATA node, the direct text and CDATA children's joined for an
    // element. Depth is bounded by the document's nesting limit.
    ObjPtr<String> fill(XMLElement* element, const Platform::XMLDocument::Node& from)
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
        ObjPtr<String> onlyText;
        std::u16string joined;
        int texts = 0;
        for (auto child = from.firstChild(); !child.isNull(); child = child.nextSibling()) {
            Kind childKind = child.kind();
            if (childKind == Kind::Comment || childKind == Kind::Other)
                continue;
            auto node = adopt(new XMLElement());
            std::string childName = child.name();
            if (!childName.empty())
                node->setName(name(childName));
            element->addChild(node.get());
            ObjPtr<String> childText = fill(node.get(), child);
            if (childKind == Kind::ProcessingInstruction)
                node->setStringValue(adopt(newString(child.content())).get());
            else
                node->setStringValue(childText.get());
            if (childKind == Kind::Text || childKind == Kind::CDATA) {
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

private:
    ObjPtr<String> empty()
    {
        if (!_empty)
            _empty = adopt(new String(std::u16string()));
        return _empty;
    }

    std::unordered_map<std::string, ObjPtr<String>> _names;
    ObjPtr<String> _empty;
};

// The root element built from a parsed document, or null.
ObjPtr<XMLElement> rootOf(const Platform::XMLDocument& document, bool parsed)
{
    if (!parsed)
        return {};
    auto root = adopt(new XMLElement());
    Platform::XMLDocument::Node rootNode = document.rootElement();
    TreeBuilder builder;
    root->setName(builder.name(rootNode.name()));
    builder.fill(root.get(), rootNode);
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
