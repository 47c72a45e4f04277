/*
 * Builds and searches a tree of XML nodes. addChild() links both ways: the parent's array takes
 * the child, and the child keeps a plain pointer back. Child arrays and attribute dictionaries are
 * made on first need, so the methods that read them treat a null one as empty.
 */
#include "Foundation/XMLNode.h"

#include <vector>

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(XMLNode)
ZF_DEFINE_CLASS(XMLElement, XMLNode)

Array* XMLNode::childrenNamed(const String* name) const
{
    auto* result = new Array();
    if (!_children || !name)
        return result;
    // The cast relies on addChild(), which accepts nothing but XMLNode objects.
    for (Object* child : *_children) {
        String* childName = static_cast<XMLNode*>(child)->name();
        if (childName && childName->isEqualToString(name))
            result->addObject(child);
    }
    return result;
}

Array* XMLNode::childrenNamed(const char* name) const
{
    auto key = adopt(String::fromUTF8(name));
    return childrenNamed(key.get());
}

String* XMLNode::textContent() const
{
    // Nameless nodes are text or CDATA; named ones are elements or
    // processing instructions, whose content is no text of the document.
    if (!_name)
        return new String(_stringValue ? _stringValue->text() : std::u16string());
    std::u16string text;
    // An explicit stack replaces recursion, so a deep tree does not use up the call stack. With
    // children A and B, B is pushed first; A and everything below it are then handled before B
    // comes off.
    std::vector<const XMLNode*> pending{this};
    while (!pending.empty()) {
        const XMLNode* node = pending.back();
        pending.pop_back();
        if (!node->_name) {
            if (node->_stringValue)
                text += node->_stringValue->text();
            continue;
        }
        // A named node's own string value is skipped: for an element it repeats the text of its
        // children, which would then appear twice.
        if (!node->_children)
            continue;
        // Children pushed last to first so that they come off in order.
        for (uint64_t i = node->_children->count(); i > 0; --i)
            pending.push_back(static_cast<XMLNode*>(node->_children->objectAtIndex(i - 1)));
    }
    return new String(std::move(text));
}

XMLNode* XMLNode::setName(String* name)
{
    _name = name;
    return this;
}

void XMLNode::setStringValue(String* value)
{
    if (value != _stringValue.get())
        _stringValue = value;
}

void XMLNode::addChild(XMLNode* child)
{
    if (!_children)
        _children = adopt(new Array());
    _children->addObject(child);
    // Not an owning pointer, since parent and child would otherwise keep each other alive.
    child->_parent = this;
}

String* XMLElement::attribute(const String* name) const
{
    if (!_attributes || !name)
        return nullptr;
    return static_cast<String*>(_attributes->objectForKey(const_cast<String*>(name)));
}

String* XMLElement::attribute(const char* name) const
{
    if (!_attributes)
        return nullptr;
    // The temporary key dies on return; the value found is the dictionary's, not the key's.
    auto key = adopt(String::fromUTF8(name));
    return attribute(key.get());
}

void XMLElement::setAttribute(String* name, String* value)
{
    // A handful of attributes per element: a few buckets suffice.
    if (!_attributes)
        _attributes = adopt(new Dictionary(kAttributeBuckets));
    _attributes->setObjectForKey(name, value);
}

void XMLElement::reserveAttributes(uint64_t count)
{
    // Has no effect once a dictionary exists, so it must run before the first setAttribute(),
    // which would otherwise choose the default bucket count. A count of 0 still asks for one
    // bucket.
    if (!_attributes)
        _attributes = adopt(new Dictionary(count ? count : 1));
}

} // namespace ZFoundation
