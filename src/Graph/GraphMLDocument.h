#pragma once
// A GraphML file read into plain data, apart from any graph or database, so
// that it can be read on any thread: the first graph element's nodes, each
// with its properties, and its edges, each with the nodes read before it
// that its ends name, in the order of the file. An edge naming a node not
// read before it is left out. Property keys and types are kept once each;
// texts share one buffer, so a node costs a few dozen bytes beyond its text.
// The file is untrusted: read by the hardened stream reader (no DTD, no
// entities, bounded depth) within the limits given.

#include "Graph/GraphMLLimits.h"
#include "Graph/GraphMLPropertyReader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ZDatabase {

// Told the share of the file read so far (0 to 1, rising), about a hundred
// times over a file; false stops the reading.
using GraphMLReadProgress = std::function<bool(double done)>;

class GraphMLDocument {
public:
    struct Element {
        enum class Kind : uint8_t { Node, Edge };
        Kind kind;
        // A node's properties (first, count), or an edge's ends (node indices).
        uint32_t first;
        uint32_t second;
    };

    // False when the file was not read whole (why not in problem(),
    // "cancelled" when `progress` stopped it); then the document is empty.
    // A file read before is forgotten first.
    bool read(const std::string& path, const GraphMLLimits& limits, const GraphMLReadProgress& progress = {});
    const std::string& problem() const { return _problem; }

    // Nodes and edges in the order of the file.
    const std::vector<Element>& elements() const { return _elements; }
    size_t nodeCount() const { return _nodes; }
    // Calls `use` with each property of the node element, in document order.
    template <class Use>
    void forEachProperty(const Element& node, Use&& use) const;

private:
    struct Property {
        uint32_t key;
        // Index into _words, or kNoType.
        uint32_t type;
        uint32_t length;
        uint64_t offset;
    };
    static constexpr uint32_t kNoType = UINT32_MAX;
    uint32_t word(std::string_view text);
    std::string readFile(const std::string& path, const GraphMLLimits& limits, const GraphMLReadProgress& progress);
    void clear();

    std::vector<Element> _elements;
    std::vector<Property> _properties;
    std::string _text;
    std::vector<std::string> _words;
    std::unordered_map<std::string, uint32_t> _wordIndex;
    size_t _nodes = 0;
    std::string _problem;
};

template <class Use>
void GraphMLDocument::forEachProperty(const Element& node, Use&& use) const
{
    for (uint32_t i = node.first; i < node.first + node.second; ++i) {
        const Property& property = _properties[i];
        use(GraphMLProperty{_words[property.key], property.type == kNoType ? nullptr : _words[property.type].c_str(),
                            std::string_view(_text).substr(property.offset, property.length)});
    }
}

} // namespace ZDatabase
