// Reading GraphML into a graph: every node becomes a vertex with its typed
// properties, every edge between two nodes read before it an edge; then one
// commit. The file is untrusted: it is read in a stream by the hardened XML
// reader (no DTD, no entities, bounded depth), one node or edge at a time,
// within the graph's size limits; a file refused part way takes back what
// it added. On a stored graph only properties naming a column of the
// vertex's entity with the column's type are written.

#include "Database/Column.h"
#include "Database/Entity.h"
#include "Foundation/XMLTree.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Graph.h"
#include "Graph/GraphMLValues.h"
#include "Graph/RegistrationPause.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"
#include "Platform/Core/XMLStreamReader.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Array;
using ZFoundation::ConstString;
using ZFoundation::Object;
using ZFoundation::ObjPtr;
using ZFoundation::String;
using ZFoundation::XMLElement;
using ZFoundation::XMLNode;

namespace {

const ConstString kGraph("graph");
const ConstString kNode("node");
const ConstString kEdge("edge");
const ConstString kSource("source");
const ConstString kTarget("target");
const ConstString kId("id");
const ConstString kKey("key");
const ConstString kType("type");

constexpr size_t kShownTextLimit = 64;

// File text fit for a one-line message: printable ASCII kept, anything else
// shown as '?', cut after a few dozen characters.
std::string shown(const String* text)
{
    std::string out;
    if (!text)
        return out;
    for (char16_t c : text->text()) {
        if (out.size() >= kShownTextLimit) {
            out += "...";
            break;
        }
        out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    }
    return out;
}

std::string limitText(uint64_t limit, const char* what, const char* setting)
{
    return "more than " + std::to_string(limit) + " " + what + " (the " + setting + ")";
}

} // namespace

struct Graph::GraphMLImportState {
    std::vector<ObjPtr<Vertex>> vertices;
    std::vector<ObjPtr<Edge>> edges;
    std::vector<ObjPtr<DBObject>> rows;
};

bool Graph::importGraphML(const String* path)
{
    bool wasReporting = _reportingChanges;
    _reportingChanges = false;
    GraphMLImportState state;
    std::string problem;
    {
        RegistrationPause pause(_database.get());
        problem = readGraphMLFile(path, state);
    }
    _reportingChanges = wasReporting;
    if (!problem.empty()) {
        std::printf("Cannot import %s: %s\n", shown(path).c_str(), problem.c_str());
        undoGraphMLImport(state);
        return false;
    }
    if (commit(path))
        return true;
    if (!_database)
        return false;
    // Nothing of a failed import stays pending.
    std::printf("Cannot import %s: the rows could not be saved\n", shown(path).c_str());
    undoGraphMLImport(state);
    return false;
}

std::string Graph::readGraphMLFile(const String* path, GraphMLImportState& state)
{
    if (!path)
        return "no path given";
    std::string file = path->utf8();
    std::error_code error;
    uint64_t size = std::filesystem::file_size(file, error);
    if (error)
        return "cannot be read (" + error.message() + ")";
    if (size > _graphMLLimits.maxFileBytes)
        return "the file is larger than " + std::to_string(_graphMLLimits.maxFileBytes) +
               " bytes (the GraphML file size limit)";
    Platform::XMLStreamReader reader;
    if (!reader.open(file) || !reader.nextElement())
        return reader.failed() ? reader.errorMessage() : "no root element";
    // The first "graph" child of the root.
    bool inGraph = reader.nextElement();
    while (inGraph && reader.depth() == 1 && reader.name() != "graph")
        inGraph = reader.skipElement();
    if (!inGraph || reader.depth() != 1)
        return reader.failed() ? reader.errorMessage() : "no graph element";
    GraphMLIdMap ids(10240);
    uint64_t nodes = 0;
    uint64_t edges = 0;
    bool more = reader.nextElement();
    while (more && reader.depth() == 2) {
        std::string name = reader.name();
        bool isNode = name == "node";
        if (isNode || name == "edge") {
            if (isNode ? ++nodes > _graphMLLimits.maxNodes : ++edges > _graphMLLimits.maxEdges)
                return isNode ? limitText(_graphMLLimits.maxNodes, "nodes", "GraphML node limit")
                              : limitText(_graphMLLimits.maxEdges, "edges", "GraphML edge limit");
            auto element = adopt(ZFoundation::newXMLElement(reader.expand()));
            if (!element)
                break;
            if (isNode) {
                if (Vertex* vertex = readGraphMLNode(element.get(), ids)) {
                    state.vertices.emplace_back(vertex);
                    if (vertex->row())
                        state.rows.emplace_back(static_cast<DBObject*>(vertex->row()));
                }
            } else if (Edge* edge = readGraphMLEdge(element.get(), ids)) {
                state.edges.emplace_back(edge);
                if (edge->row())
                    state.rows.emplace_back(static_cast<DBObject*>(edge->row()));
            }
        }
        more = reader.skipElement();
    }
    // The rest of the file must be well-formed too.
    while (more)
        more = reader.skipElement();
    return reader.failed() ? reader.errorMessage() : std::string();
}

void Graph::undoGraphMLImport(GraphMLImportState& state)
{
    bool wasReporting = _reportingChanges;
    _reportingChanges = false;
    if (_database) {
        // The rows go again, quietly, links first; their vertices and edges with them.
        for (auto it = state.rows.rbegin(); it != state.rows.rend(); ++it)
            if ((*it)->state() == DBObject::New)
                _database->deleteObject(it->get());
    } else {
        for (auto it = state.edges.rbegin(); it != state.edges.rend(); ++it)
            removeEdge(it->get());
        for (auto it = state.vertices.rbegin(); it != state.vertices.rend(); ++it)
            removeVertex(it->get(), true);
    }
    _reportingChanges = wasReporting;
}

Vertex* Graph::readGraphMLNode(XMLElement* element, GraphMLIdMap& ids)
{
    String* identifier = element->attribute(&kId);
    auto vertex = adopt(createVertex(ZFoundation::classNamed(defaultVertexClass()->name())));
    if (!vertex)
        return nullptr;
    if (identifier)
        ids.setValueForKey(identifier, vertex->identifier());
    if (Array* children = element->children()) {
        for (Object* child : *children) {
            auto* property = dynamic_cast<XMLElement*>(child);
            if (!property || property->attributeCount() == 0)
                continue;
            String* key = property->attribute(&kKey);
            Array* content = property->children();
            if (!key || !content || content->count() == 0)
                continue;
            String* text = static_cast<XMLNode*>(content->objectAtIndex(0))->stringValue();
            if (!text)
                continue;
            String* typeWord = property->attribute(&kType);
            GraphMLType type = graphMLTypeNamed(typeWord);
            if (type == GraphMLType::Unknown) {
                std::printf("Unknown type %s\n", shown(typeWord).c_str());
                continue;
            }
            if (!acceptsImportedProperty(vertex.get(), key, type))
                continue;
            if (!storeGraphMLValue(vertex.get(), key, type, text))
                std::printf("Skipped property %s: its text is not a %s\n", shown(key).c_str(),
                            typeWord ? shown(typeWord).c_str() : "string");
        }
    }
    addVertex(vertex.get());
    return vertex.get();
}

Edge* Graph::readGraphMLEdge(XMLElement* element, const GraphMLIdMap& ids)
{
    String* sourceId = element->attribute(&kSource);
    String* targetId = element->attribute(&kTarget);
    long long source = 0, target = 0;
    if (!sourceId || !targetId || !ids.lookup(sourceId, source) || !ids.lookup(targetId, target))
        return nullptr;
    Vertex* sourceVertex = vertexWithId(source);
    Vertex* targetVertex = vertexWithId(target);
    if (!sourceVertex || !targetVertex)
        return nullptr;
    // A second edge between the same ends would collide with the first.
    if (edgeWithForeignID(ForeignID(sourceVertex->identifier(), targetVertex->identifier())))
        return nullptr;
    auto edge = adopt(createEdge(&Edge::ownClass(), sourceVertex, targetVertex));
    if (edge)
        addEdge(edge.get());
    return edge.get();
}

bool Graph::acceptsImportedProperty(Vertex* vertex, String* key, GraphMLType type)
{
    VertexDBData* row = vertex->row();
    if (!row)
        return true;
    Column* column = row->entity() ? row->entity()->columnNamed(key) : nullptr;
    if (!column) {
        std::printf("Skipped property %s: no such column\n", shown(key).c_str());
        return false;
    }
    // A unique value from a file would make the whole commit fail.
    if (column->unique()) {
        std::printf("Skipped property %s: its column takes unique values\n", shown(key).c_str());
        return false;
    }
    GraphMLType expected = GraphMLType::Unknown;
    switch (column->type()) {
    case Column::Varchar: expected = GraphMLType::String; break;
    case Column::Bool: expected = GraphMLType::Bool; break;
    case Column::Int: expected = GraphMLType::Int; break;
    case Column::Double:
    case Column::Decimal: expected = type == GraphMLType::Date ? GraphMLType::Date : GraphMLType::Double; break;
    default: break;
    }
    if (expected == GraphMLType::Unknown) {
        std::printf("Skipped property %s: its column cannot be imported\n", shown(key).c_str());
        return false;
    }
    if (type != expected) {
        const char* word = graphMLTypeWord(expected);
        std::printf("Skipped property %s: its column takes %s values\n", shown(key).c_str(), word ? word : "string");
        return false;
    }
    return true;
}

} // namespace ZDatabase
