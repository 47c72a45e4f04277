/*
 * Walks the graph once and puts the vertices with at most one edge on each side, and at least one
 * edge in all, into a new hash table.
 */
#include "Layout/SingleConnectionVertex.h"

#include "Graph/Graph.h"

#include <memory>

namespace ZDatabase {

HashTableSingleConnectionVertex* findSingleConnectionVertices(const Graph* graph)
{
    // Created before the null check, so a null graph gives an empty table and not null.
    auto* records = new HashTableSingleConnectionVertex();
    if (!graph)
        return records;
    std::unique_ptr<VertexIterator> vertices(graph->vertexIterator());
    while (vertices->next()) {
        Vertex* vertex = vertices->current();
        uint64_t in = graph->incomingEdgesCount(vertex);
        uint64_t out = graph->outgoingEdgesCount(vertex);
        // Counts of 1 and 0 pass; 0 and 0, or 2 and 1, do not.
        if ((in == 0 && out == 0) || in > 1 || out > 1)
            continue;
        records->add({vertex, in == 1 ? graph->firstIncomingEdge(vertex) : nullptr,
                      out == 1 ? graph->firstOutgoingEdge(vertex) : nullptr});
    }
    return records;
}

} // namespace ZDatabase
