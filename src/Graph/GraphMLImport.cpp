// Reading GraphML into a graph: the file is read whole into a document
// (GraphMLDocument: the hardened stream reader within the graph's limits;
// a file refused there adds nothing), then every node becomes a vertex with
// its typed properties, every edge between two nodes read before it an
// edge; then one commit, which takes back what was added when it fails.
// On a stored graph only properties naming a column of the
// vertex's entity with the column's type are written. Where a reload shows
// what saved objects would, the rows go straight into the file
// (GraphMLRowWriter) and the graph is read again afterwards. The steps run
// in GraphMLApply.

#include "Database/Column.h"
#include "Database/Entity.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Database/Database.h"
#include "Database/ExternalID.h"
#include "Graph/Graph.h"
#include "Graph/GraphMLApply.h"
#include "Graph/GraphMLDocument.h"
#include "Graph/GraphMLPropertyReader.h"
#include "Graph/GraphMLRowWriter.h"
#include "Graph/GraphMLValues.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"

#include <cstdio>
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

namespace {

// One node as a row written by the writer; its rowid, or 0.
int64_t writeGraphMLNode(const GraphMLDocument& document, const GraphMLDocument::Element& node,
                         GraphMLRowWriter& writer, VertexColumnKeys& keys)
{
    if (writer.bindsVertexValues()) {
        document.forEachProperty(node, [&](const GraphMLProperty& property) { bindProperty(property, keys, writer); });
        return writer.insertVertexValues();
    }
    ObjPtr<DBObject> row = writer.newVertexRow();
    if (!row)
        return 0;
    document.forEachProperty(node, [&](const GraphMLProperty& property) { readProperty(property, row.get(), row.get()); });
    return writer.insertVertex(row.get());
}

} // namespace

bool Graph::importGraphML(const String* path)
{
    if (!path) {
        std::printf("Cannot import : no path given\n");
        return false;
    }
    GraphMLDocument document;
    document.read(path->utf8(), _graphMLLimits);
    return importGraphMLDocument(path, document);
}

bool Graph::importGraphMLDocument(const String* path, const GraphMLDocument& document)
{
    GraphMLApply apply(this, path, document);
    while (apply.step(GraphMLApply::Clock::time_point::max()) == GraphMLApply::State::Working) {
    }
    return apply.state() == GraphMLApply::State::Imported;
}

void Graph::tellGraphMLImportFailure(const String* path, const char* why)
{
    std::printf("Cannot import %s: %s\n", shown(path).c_str(), why);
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

void Graph::writeGraphMLRows(const GraphMLDocument& document, GraphMLRowWriter& writer)
{
    VertexColumnKeys keys(writer.vertexEntity());
    // What each node became: its row's id, or 0.
    std::vector<int64_t> rowids(document.nodeCount(), 0);
    size_t node = 0;
    for (const GraphMLDocument::Element& element : document.elements()) {
        if (element.kind == GraphMLDocument::Element::Kind::Node)
            rowids[node++] = writeGraphMLNode(document, element, writer, keys);
        else if (rowids[element.first] > 0 && rowids[element.second] > 0)
            writer.insertLink(rowids[element.first], rowids[element.second]);
    }
}

Vertex* Graph::makeGraphMLVertex(const GraphMLDocument& document, size_t element)
{
    const GraphMLDocument::Element& node = document.elements()[element];
    auto vertex = adopt(createVertex(ZFoundation::classNamed(defaultVertexClass()->name())));
    if (!vertex)
        return nullptr;
    document.forEachProperty(node, [&](const GraphMLProperty& property) {
        readProperty(property, vertex.get(), vertex->row());
    });
    addVertex(vertex.get());
    return vertex.get();
}

Edge* Graph::makeGraphMLEdge(Vertex* sourceVertex, Vertex* targetVertex)
{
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
