// Reading GraphML into a graph: every node becomes a vertex with its typed
// properties, every edge between two nodes read before it an edge; then one
// commit. The file is untrusted: it is read in a stream by the hardened XML
// reader (no DTD, no entities, bounded depth), one node or edge at a time,
// within the graph's size limits; a file refused part way takes back what
// it added. On a stored graph only properties naming a column of the
// vertex's entity with the column's type are written. Where a reload shows
// what saved objects would, the rows go straight into the file
// (GraphMLRowWriter) and the graph is read again afterwards.

#include "Database/Column.h"
#include "Database/Entity.h"
#include "Foundation/XMLTree.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Database/Database.h"
#include "Database/ExternalID.h"
#include "Graph/Graph.h"
#include "Graph/GraphMLIdTable.h"
#include "Graph/GraphMLRowWriter.h"
#include "Graph/GraphMLValues.h"
#include "Graph/RegistrationPause.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"
#include "Platform/Core/XMLStreamReader.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <typeinfo>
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

// Whether the property goes into the row (every property of an in-memory
// vertex, without a row); says why not.
bool acceptsImportedProperty(const DBObject* row, String* key, GraphMLType type)
{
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

// The node's data elements stored into the vertex or row: those with a key,
// text and a known type that the row's columns accept.
void readProperties(XMLElement* element, ZFoundation::IUniversalDataStorage* storage, const DBObject* row)
{
    Array* children = element->children();
    if (!children)
        return;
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
        if (!acceptsImportedProperty(row, key, type))
            continue;
        if (!storeGraphMLValue(storage, key, type, text))
            std::printf("Skipped property %s: its text is not a %s\n", shown(key).c_str(),
                        typeWord ? shown(typeWord).c_str() : "string");
    }
}

// One node as a row written by the writer, entered in the ids under its rowid.
void writeGraphMLNode(XMLElement* element, GraphMLIdTable& ids, GraphMLRowWriter& writer)
{
    String* identifier = element->attribute(&kId);
    ObjPtr<DBObject> row = writer.newVertexRow();
    if (!row)
        return;
    readProperties(element, row.get(), row.get());
    int64_t rowid = writer.insertVertex(row.get());
    if (identifier && rowid > 0)
        ids.set(identifier->text(), rowid);
}

// One edge as a link row between two nodes written before it.
void writeGraphMLEdge(XMLElement* element, const GraphMLIdTable& ids, GraphMLRowWriter& writer)
{
    String* sourceId = element->attribute(&kSource);
    String* targetId = element->attribute(&kTarget);
    int64_t source = 0, target = 0;
    if (sourceId && targetId && ids.lookup(sourceId->text(), source) && ids.lookup(targetId->text(), target))
        writer.insertLink(source, target);
}

} // namespace

struct Graph::GraphMLImportState {
    // Made objects, to be taken back on failure (the object import).
    std::vector<ObjPtr<Vertex>> vertices;
    std::vector<ObjPtr<Edge>> edges;
    std::vector<ObjPtr<DBObject>> rows;
    // Or the rows written past the objects.
    std::unique_ptr<GraphMLRowWriter> writer;
};

bool Graph::importGraphML(const String* path)
{
    bool wasReporting = _reportingChanges;
    _reportingChanges = false;
    GraphMLImportState state;
    state.writer = graphMLRowWriter();
    if (state.writer && !state.writer->begin())
        state.writer.reset();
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
    if (state.writer) {
        if (!state.writer->commit()) {
            std::printf("Cannot import %s: the rows could not be saved\n", shown(path).c_str());
            return false;
        }
        state.writer.reset();
        reloadAfterGraphMLImport();
        return true;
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

std::unique_ptr<GraphMLRowWriter> Graph::graphMLRowWriter()
{
    // A subclass of the database (the sync store) may record what it saves;
    // other vertex classes' graphs do more at the import's commit; a reload
    // would drop pending changes.
    if (!_database || typeid(*_database) != typeid(Database) || vertexEntities() ||
        defaultVertexClass() != &Vertex::ownClass() || _database->hasPendingObjects())
        return nullptr;
    Entity* vertexEntity = modelEntity("vertex");
    Entity* linkEntity = modelEntity("edge");
    ExternalID* identity = linkEntity ? linkEntity->externalID() : nullptr;
    if (!vertexEntity || !identity || identity->count() != 2)
        return nullptr;
    // Rows that would make no vertex or no edge: createVertex and createEdge refuse them.
    auto vertexRow = adopt(_database->newInstance(vertexEntity, true));
    auto linkRow = adopt(_database->newInstance(linkEntity, true));
    if (!dynamic_cast<VertexDBData*>(vertexRow.get()) || !dynamic_cast<EdgeDBData*>(linkRow.get()))
        return nullptr;
    return std::make_unique<GraphMLRowWriter>(_database.get(), vertexEntity, linkEntity);
}

void Graph::reloadAfterGraphMLImport()
{
    bool wasReporting = _reportingChanges;
    _reportingChanges = false;
    _database->dropAllCaches();
    _reportingChanges = wasReporting;
    installRegistrationHook();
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
    GraphMLIdTable ids;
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
            if (state.writer) {
                if (isNode)
                    writeGraphMLNode(element.get(), ids, *state.writer);
                else
                    writeGraphMLEdge(element.get(), ids, *state.writer);
            } else if (isNode) {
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
    if (state.writer) {
        state.writer->rollBack();
        return;
    }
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

Vertex* Graph::readGraphMLNode(XMLElement* element, GraphMLIdTable& ids)
{
    String* identifier = element->attribute(&kId);
    auto vertex = adopt(createVertex(ZFoundation::classNamed(defaultVertexClass()->name())));
    if (!vertex)
        return nullptr;
    if (identifier)
        ids.set(identifier->text(), vertex->identifier());
    readProperties(element, vertex.get(), vertex->row());
    addVertex(vertex.get());
    return vertex.get();
}

Edge* Graph::readGraphMLEdge(XMLElement* element, const GraphMLIdTable& ids)
{
    String* sourceId = element->attribute(&kSource);
    String* targetId = element->attribute(&kTarget);
    int64_t source = 0, target = 0;
    if (!sourceId || !targetId || !ids.lookup(sourceId->text(), source) || !ids.lookup(targetId->text(), target))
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

} // namespace ZDatabase
