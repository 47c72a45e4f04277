#include "Foundation/XMLNode.h"

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(XMLNode)
ZF_DEFINE_CLASS(XMLElement, XMLNode)

Array* XMLNode::childrenNamed(const String* name) const
{
    auto* result = new Array();
    if (!_children || !name)
        return result;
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

} // namespace ZFoundation
