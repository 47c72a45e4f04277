/*
 * Reads a graph's tasks and links through its two iterators and turns them into one line of text
 * that tests can compare. Sorting in multisets makes the result independent of iteration order,
 * while equal titles and repeated links still show once for each occurrence.
 */
#pragma once
// A task graph container in short: "A B | A>B", its tasks' titles and its
// links, each sorted.

#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/GraphContainer.h"
#include "Model/Task.h"

#include <memory>
#include <set>
#include <string>

namespace TaskGraphDump {

inline std::string title(ZDatabase::Vertex* vertex)
{
    // A null vertex, one that is not a Task and a task without a title all give "?", so a dump
    // never dereferences null here.
    auto* task = dynamic_cast<Task*>(vertex);
    return task && task->title() ? task->title()->utf8() : "?";
}

inline std::string dump(ZDatabase::GraphContainer* graph)
{
    std::multiset<std::string> vertices, edges;
    std::unique_ptr<ZDatabase::VertexIterator> v(graph->vertexIterator());
    while (v && v->next())
        vertices.insert(title(v->current()));
    std::unique_ptr<ZDatabase::EdgeIterator> e(graph->edgeIterator());
    while (e && e->next())
        edges.insert(title(e->current()->source()) + ">" + title(e->current()->target()));
    std::string out;
    for (const auto& name : vertices)
        out += (out.empty() ? "" : " ") + name;
    // The bar is written even when nothing precedes or follows it: an empty graph gives " |", a
    // lone task A gives "A |".
    out += " |";
    for (const auto& edge : edges)
        out += " " + edge;
    return out;
}

} // namespace TaskGraphDump
