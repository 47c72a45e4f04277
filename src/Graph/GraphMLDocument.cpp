/*
 * Walks a GraphML file once and packs it into flat vectors that refer to each other by index.
 * read() empties the document, lets readFile() fill it and takes the returned text as the outcome:
 * empty for success, otherwise the problem, after which the partial contents are dropped.
 * readFile() goes from the root to the first graph and through its children, resolving edge ends
 * at once through an id table.
 */
#include "Graph/GraphMLDocument.h"

#include "Graph/GraphMLIdTable.h"
#include "Platform/Core/XMLStreamReader.h"

#include <filesystem>

namespace ZDatabase {

namespace {

std::string limitText(uint64_t limit, const char* what, const char* setting)
{
    return "more than " + std::to_string(limit) + " " + what + " (the " + setting + ")";
}

// Tells `progress` the share read each time it grows by a hundredth.
class ReadShare {
public:
    ReadShare(const GraphMLReadProgress& progress, uint64_t size) : _progress(progress), _size(size) {}
    // False when the progress stopped the reading.
    bool tell(const Platform::XMLStreamReader& reader)
    {
        if (!_progress || _size == 0)
            return true;
        // Whole hundredths, rounded down: 50 of 2000 bytes give step 2, told as 0.02, and nothing
        // more is told until 60 bytes are read.
        uint64_t step = reader.bytesRead() * 100 / _size;
        if (step <= _told)
            return true;
        _told = step;
        return _progress(step >= 100 ? 1.0 : double(step) / 100);
    }

private:
    const GraphMLReadProgress& _progress;
    uint64_t _size;
    uint64_t _told = 0;
};

} // namespace

void GraphMLDocument::clear()
{
    _elements.clear();
    _properties.clear();
    _text.clear();
    _words.clear();
    _wordIndex.clear();
    _nodes = 0;
}

uint32_t GraphMLDocument::word(std::string_view text)
{
    auto found = _wordIndex.find(std::string(text));
    if (found != _wordIndex.end())
        return found->second;
    // The index is the word's place in _words, which only grows until clear(), so indices already
    // stored in properties stay right.
    uint32_t index = uint32_t(_words.size());
    _words.emplace_back(text);
    _wordIndex.emplace(_words.back(), index);
    return index;
}

bool GraphMLDocument::read(const std::string& path, const GraphMLLimits& limits, const GraphMLReadProgress& progress)
{
    clear();
    _problem = readFile(path, limits, progress);
    if (_problem.empty())
        return true;
    // Drops what was read before the failure; clear() leaves _problem alone, so the reason
    // survives.
    clear();
    return false;
}

std::string GraphMLDocument::readFile(const std::string& path, const GraphMLLimits& limits,
                                      const GraphMLReadProgress& progress)
{
    std::error_code error;
    uint64_t size = std::filesystem::file_size(path, error);
    if (error)
        return "cannot be read (" + error.message() + ")";
    if (size > limits.maxFileBytes)
        return "the file is larger than " + std::to_string(limits.maxFileBytes) + " bytes (the GraphML file size limit)";
    Platform::XMLStreamReader reader;
    if (!reader.open(path) || !reader.nextElement())
        return reader.failed() ? reader.errorMessage() : "no root element";
    // The first "graph" child of the root.
    bool inGraph = reader.nextElement();
    while (inGraph && reader.depth() == 1 && reader.name() != "graph")
        inGraph = reader.skipElement();
    if (!inGraph || reader.depth() != 1)
        return reader.failed() ? reader.errorMessage() : "no graph element";
    // Node ids to node indices; a later node of an id takes it over.
    GraphMLIdTable ids;
    GraphMLPropertyReader properties;
    ReadShare share(progress, size);
    uint64_t edges = 0;
    bool more = reader.nextElement();
    // The graph is at depth 1 and its children at depth 2; a lower depth means the graph has
    // ended, and the loop at the end takes over.
    while (more && reader.depth() == 2) {
        std::string name = reader.name();
        bool isNode = name == "node";
        if (isNode || name == "edge") {
            // Checked before the element is stored: with maxNodes 3 the fourth node is refused.
            // Every edge element of the graph counts, even one left out below because an end is
            // unknown.
            if (isNode ? _nodes + 1 > limits.maxNodes : ++edges > limits.maxEdges)
                return isNode ? limitText(limits.maxNodes, "nodes", "GraphML node limit")
                              : limitText(limits.maxEdges, "edges", "GraphML edge limit");
            if (isNode) {
                // A node without an id is still stored and counted, but no edge can name it.
                if (const char* identifier = reader.attribute("id"))
                    ids.set(identifier, int64_t(_nodes));
                // Starts at the place the next property will take, with a count of 0 that the
                // callback raises for each property.
                Element node{Element::Kind::Node, uint32_t(_properties.size()), 0};
                properties.read(reader, [&](const GraphMLProperty& property) {
                    // The offset is the buffer's size before the append, so the append must come
                    // second: with 10 bytes held, "abc" gets offset 10 and length 3.
                    _properties.push_back({word(property.key), property.type ? word(property.type) : kNoType,
                                           uint32_t(property.text.size()), uint64_t(_text.size())});
                    _text.append(property.text);
                    ++node.second;
                });
                _elements.push_back(node);
                ++_nodes;
            } else {
                int64_t source = 0, target = 0;
                const char* sourceId = reader.attribute("source");
                if (sourceId && ids.lookup(sourceId, source)) {
                    const char* targetId = reader.attribute("target");
                    if (targetId && ids.lookup(targetId, target))
                        _elements.push_back({Element::Kind::Edge, uint32_t(source), uint32_t(target)});
                }
            }
            if (reader.failed())
                break;
            if (!share.tell(reader))
                return "cancelled";
        }
        // A node whose children were read ends at its end tag.
        more = reader.nodeType() == Platform::XMLStreamReader::NodeType::End ? reader.nextElement()
                                                                             : reader.skipElement();
    }
    // The rest of the file must be well-formed too.
    while (more) {
        more = reader.skipElement();
        if (!share.tell(reader))
            return "cancelled";
    }
    return reader.failed() ? reader.errorMessage() : std::string();
}

} // namespace ZDatabase
