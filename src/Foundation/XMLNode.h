#pragma once
// The nodes of a read-only XML tree. Every node the reader makes is an
// XMLElement; text, CDATA and processing instructions are nameless
// (instructions carry their target as name) and keep their text as string value.

#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/String.h"

namespace ZFoundation {

class XMLNode : public Object {
    ZF_CLASS(XMLNode)
public:
    XMLNode() = default;

    String* name() const { return _name.get(); }
    // Text, CDATA and processing instructions: their text. Elements below the
    // root: their own text, that of their text and CDATA children joined
    // (so that a tree holds each text once); null for the root.
    String* stringValue() const { return _stringValue.get(); }
    // A new String of all text and CDATA below this node, in document order.
    String* textContent() const;
    // Not retained; null for the root.
    XMLNode* parent() const { return _parent; }
    // Null until the first child is added.
    Array* children() const { return _children.get(); }

    // A new Array of the direct children whose name equals `name` exactly.
    Array* childrenNamed(const String* name) const;
    Array* childrenNamed(const char* name) const;

    XMLNode* setName(String* name);
    void setStringValue(String* value);
    void addChild(XMLNode* child);

private:
    ObjPtr<String> _name;
    ObjPtr<String> _stringValue;
    XMLNode* _parent = nullptr;
    ObjPtr<Array> _children;
};

class XMLElement : public XMLNode {
    ZF_CLASS(XMLElement)
public:
    static constexpr uint64_t kAttributeBuckets = 16;

    XMLElement() = default;

    // Attribute name to value, both Strings; null until the first is set.
    Dictionary* attributes() const { return _attributes.get(); }
    // The value of the attribute named `name` as written, or null.
    String* attribute(const String* name) const;
    String* attribute(const char* name) const;
    size_t attributeCount() const { return _attributes ? _attributes->count() : 0; }

    // Replaces the value of an attribute already set under an equal name.
    void setAttribute(String* name, String* value);
    // Room for `count` attributes, made before the first is set (a tree of
    // many elements keeps no unused room per element).
    void reserveAttributes(uint64_t count);

private:
    ObjPtr<Dictionary> _attributes;
};

} // namespace ZFoundation
