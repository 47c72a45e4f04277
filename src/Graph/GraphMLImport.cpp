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
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Database/Database.h"
#include "Database/ExternalID.h"
#include "Database/TransactionCacheSize.h"
#include "Graph/Graph.h"
#include "Graph/GraphMLIdTable.h"
#include "Graph/GraphMLPropertyReader.h"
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
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Object;
using ZFoundation::ObjPtr;
using ZFoundation::String;

namespace {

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

// The same for UTF-8 text from the file.
std::string shown(std::string_view text) { return shown(adopt(String::fromUTF8(text)).get()); }

// Whether a property goes into a row of the entity; says why not.
bool acceptsImportedProperty(const Entity* entity, String* key, GraphMLType type)
{
    Column* column = entity ? entity->columnNamed(key) : nullptr;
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

// The property's type; says so when it is not one GraphML has.
GraphMLType importedType(const GraphMLProperty& property)
{
    GraphMLType type = graphMLTypeNamed(property.type);
    if (type == GraphMLType::Unknown)
        std::printf("Unknown type %s\n", shown(std::string_view(property.type)).c_str());
    return type;
}

void tellUnreadText(String* key, const GraphMLProperty& property)
{
    std::printf("Skipped property %s: its text is not a %s\n", shown(key).c_str(),
                property.type ? shown(std::string_view(property.type)).c_str() : "string");
}

// A property stored into a vertex or row: every one that has a known type
// for an in-memory vertex (without a row), those its columns accept for a row.
void readProperty(const GraphMLProperty& property, ZFoundation::IUniversalDataStorage* storage, const DBObject* row)
{
    GraphMLType type = importedType(property);
    if (type == GraphMLType::Unknown)
        return;
    auto key = adopt(String::fromUTF8(property.key));
    if (row && !acceptsImportedProperty(row->entity(), key.get(), type))
        return;
    if (!storeGraphMLValue(storage, key.get(), type, property.text))
        tellUnreadText(key.get(), property);
}

// The vertex columns that properties named so far, by their UTF-8 names
// (only names of columns: as many as the entity has), with their places
// among the writer's values.
class VertexColumnKeys {
public:
    explicit VertexColumnKeys(const Entity* entity) : _entity(entity) {}
    const Entity* entity() const { return _entity; }

    // The key as a String, and its place (-1 for a key that names no column).
    std::pair<ObjPtr<String>, int> find(std::string_view key, const GraphMLRowWriter& writer)
    {
        auto found = _keys.find(key);
        if (found != _keys.end())
            return found->second;
        auto name = adopt(String::fromUTF8(key));
        if (!_entity || !_entity->columnNamed(name.get()))
            return {name, -1};
        return _keys.emplace(std::string(key), std::make_pair(name, writer.vertexValueIndex(name.get())))
            .first->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    const Entity* _entity;
    std::unordered_map<std::string, std::pair<ObjPtr<String>, int>, Hash, std::equal_to<>> _keys;
};

// A property bound straight into the writer's next vertex row, with the
// checks and messages of readProperty.
void bindProperty(const GraphMLProperty& property, VertexColumnKeys& keys, GraphMLRowWriter& writer)
{
    GraphMLType type = importedType(property);
    if (type == GraphMLType::Unknown)
        return;
    auto [key, index] = keys.find(property.key, writer);
    if (!acceptsImportedProperty(keys.entity(), key.get(), type))
        return;
    if (type == GraphMLType::String) {
        writer.setVertexText(index, property.text);
    } else if (std::optional<GraphMLNumber> number = readGraphMLNumber(type, property.text)) {
        writer.setVertexNumber(index, *number);
    } else {
        tellUnreadText(key.get(), property);
    }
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

namespace {

// One node as a row written by the writer, entered in the ids under its
// rowid; the reader ends at the node's end.
void writeGraphMLNode(Platform::XMLStreamReader& reader, GraphMLRowWriter& writer, GraphMLIdTable& ids,
                      GraphMLPropertyReader& properties, VertexColumnKeys& keys)
{
    const char* identifier = reader.attribute("id");
    std::string id = identifier ? identifier : "";
    int64_t rowid = 0;
    if (writer.bindsVertexValues()) {
        properties.read(reader, [&](const GraphMLProperty& property) { bindProperty(property, keys, writer); });
        rowid = writer.insertVertexValues();
    } else {
        ObjPtr<DBObject> row = writer.newVertexRow();
        if (!row)
            return;
        properties.read(reader, [&](const GraphMLProperty& property) { readProperty(property, row.get(), row.get()); });
        rowid = writer.insertVertex(row.get());
    }
    if (identifier && rowid > 0)
        ids.set(id, rowid);
}

// The node ids of an edge's ends, when both were read.
bool edgeEnds(Platform::XMLStreamReader& reader, const GraphMLIdTable& ids, int64_t& source, int64_t& target)
{
    const char* sourceId = reader.attribute("source");
    if (!sourceId || !ids.lookup(sourceId, source))
        return false;
    const char* targetId = reader.attribute("target");
    return targetId && ids.lookup(targetId, target);
}

} // namespace

bool Graph::importGraphML(const String* path)
{
    bool wasReporting = _reportingChanges;
    _reportingChanges = false;
    GraphMLImportState state;
    TransactionCacheSize cache(_database.get(), TransactionCacheSize::kibibytesForInput(
                                                    path ? TransactionCacheSize::fileBytes(path->utf8()) : 0));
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
    GraphMLPropertyReader properties;
    VertexColumnKeys keys(state.writer ? state.writer->vertexEntity() : nullptr);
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
            if (state.writer) {
                int64_t source = 0, target = 0;
                if (isNode)
                    writeGraphMLNode(reader, *state.writer, ids, properties, keys);
                else if (edgeEnds(reader, ids, source, target))
                    state.writer->insertLink(source, target);
            } else if (isNode) {
                if (Vertex* vertex = readGraphMLNode(reader, ids, properties)) {
                    state.vertices.emplace_back(vertex);
                    if (vertex->row())
                        state.rows.emplace_back(static_cast<DBObject*>(vertex->row()));
                }
            } else if (Edge* edge = readGraphMLEdge(reader, ids)) {
                state.edges.emplace_back(edge);
                if (edge->row())
                    state.rows.emplace_back(static_cast<DBObject*>(edge->row()));
            }
            if (reader.failed())
                break;
        }
        // A node whose children were read ends at its end tag.
        more = reader.nodeType() == Platform::XMLStreamReader::NodeType::End ? reader.nextElement()
                                                                             : reader.skipElement();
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

Vertex* Graph::readGraphMLNode(Platform::XMLStreamReader& reader, GraphMLIdTable& ids,
                               GraphMLPropertyReader& properties)
{
    const char* identifier = reader.attribute("id");
    auto vertex = adopt(createVertex(ZFoundation::classNamed(defaultVertexClass()->name())));
    if (!vertex)
        return nullptr;
    if (identifier)
        ids.set(identifier, vertex->identifier());
    properties.read(reader, [&](const GraphMLProperty& property) {
        readProperty(property, vertex.get(), vertex->row());
    });
    addVertex(vertex.get());
    return vertex.get();
}

Edge* Graph::readGraphMLEdge(Platform::XMLStreamReader& reader, const GraphMLIdTable& ids)
{
    int64_t source = 0, target = 0;
    if (!edgeEnds(reader, ids, source, target))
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
