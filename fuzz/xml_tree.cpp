// Feeds arbitrary bytes to the XML reader and walks the resulting tree.
#include "Foundation/XMLTree.h"
#include "MaxLength.h"

#include <cstddef>
#include <cstdint>

using namespace ZFoundation;

namespace {

// Counts one for the node, adds the length of its string value and recurses into the children, so
// text and links of the whole subtree are touched; the recursion goes as deep as the tree does.
size_t walk(const XMLNode* node)
{
    size_t n = 1;
    if (String* value = node->stringValue())
        n += value->length();
    if (Array* children = node->children())
        for (Object* child : *children)
            n += walk(static_cast<XMLNode*>(child));
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto tree = adopt(new XMLTree());
    tree->loadXMLData(reinterpret_cast<const char*>(data), size);
    // Input that yields no root skips the walk.
    if (XMLElement* root = tree->root()) {
        walk(root);
        auto named = adopt(root->childrenNamed("a"));
        (void)named;
    }
    return 0;
}
