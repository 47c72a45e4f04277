// Writing a graph as GraphML: one node line per vertex with one data line
// per value, then one edge line per edge.

#include "Database/Column.h"
#include "Database/Entity.h"
#include "Foundation/Dictionary.h"
#include "Foundation/Value.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/GraphMLValues.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"

#include <fstream>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::String;

namespace {

// A path may take at most 1023 bytes of UTF-8.
constexpr size_t kPathCapacity = 1024;

void writeDataLine(std::ofstream& out, const String* key, GraphMLType type, const std::u16string& text)
{
    out << "\t\t<data key=\"" << graphMLEscaped(key->text()) << '"';
    if (const char* word = graphMLTypeWord(type))
        out << " type=\"" << word << '"';
    out << '>' << graphMLEscaped(text) << "</data>\n";
}

// The value's form; a stored vertex's values take the type of their column.
bool vertexValueForm(const Vertex* vertex, const String* key, const ZFoundation::Object* value, GraphMLType& type,
                     std::u16string& text)
{
    VertexDBData* row = vertex->row();
    // Stays null for a vertex without a row or a key that names no column; the value then keeps
    // its own form, as does one that is not a Value.
    Column* column = row && row->entity() ? row->entity()->columnNamed(key) : nullptr;
    auto* number = dynamic_cast<const ZFoundation::Value*>(value);
    if (!column || !number)
        return graphMLForm(value, type, text);
    // A stored number takes its column's type, whatever kind of Value holds it.
    switch (column->type()) {
    case Column::Bool:
        return graphMLForm(number->boolValue() ? ZFoundation::Value::yes() : ZFoundation::Value::no(), type, text);
    case Column::Int:
        return graphMLForm(adopt(new ZFoundation::Value(number->longLongValue())).get(), type, text);
    // A Value holding 3 in a column of either type is thus written as a double, not as an integer.
    case Column::Double:
    case Column::Decimal:
        return graphMLForm(adopt(new ZFoundation::Value(number->doubleValue().second)).get(), type, text);
    default:
        return graphMLForm(value, type, text);
    }
}

} // namespace

// False means no path, one that cannot be used, or a failed open or write; values and edges left
// out do not change the result. All nodes are written before the first edge, because
// GraphMLDocument resolves an edge's ends only to nodes it has already read.
bool Graph::exportGraphML(const String* path) const
{
    if (!path)
        return false;
    std::string utf8 = path->utf8();
    // A NUL inside the path would end it early when the file is opened, naming another file.
    if (utf8.size() >= kPathCapacity || utf8.find('\0') != std::string::npos)
        return false;
    // Opening empties an existing file, so a later failure does not bring its old contents back.
    std::ofstream out(utf8, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out.is_open())
        return false;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
        << "<graph edgedefault=\"directed\">\n";
    for (const auto& entry : _vertices.entries()) {
        Vertex* vertex = entry.value();
        out << "\t<node id=\"" << vertex->identifier() << "\">\n";
        auto values = adopt(vertex->allValues());
        for (const auto& value : values->entries()) {
            auto* key = dynamic_cast<String*>(value.key());
            GraphMLType type;
            std::u16string text;
            // An entry whose key is not a String, or whose value has no GraphML form, is left out
            // without failing the export.
            if (key && vertexValueForm(vertex, key, value.value(), type, text))
                writeDataLine(out, key, type, text);
        }
        out << "\t</node>\n";
    }
    for (const auto& entry : _edges.entries()) {
        Edge* edge = entry.value();
        if (!edge->source() || !edge->target())
            continue;
        out << "\t<edge source=\"" << edge->source()->identifier() << "\" target=\"" << edge->target()->identifier()
            << "\"/>\n";
    }
    out << "</graph>\n</graphml>\n";
    // Closing flushes the buffer, and the stream keeps any earlier write error, so the one check
    // after it covers every line.
    out.close();
    return !out.fail();
}

} // namespace ZDatabase
