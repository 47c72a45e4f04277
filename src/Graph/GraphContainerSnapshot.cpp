/*
 * Copies a live container into a picture that can be read without it. make takes the graph first,
 * then the section list in order, and last asks the container for the key of each copied vertex.
 * That one pass fills both the sections' vertex lists and the index behind sectionOfVertex, so the
 * two agree.
 */
#include "Graph/GraphContainerSnapshot.h"

#include "Foundation/String.h"
#include "Graph/Graph.h"
#include "Graph/GraphContainer.h"

#include <unordered_map>

namespace ZDatabase {

std::shared_ptr<const GraphContainerSnapshot> GraphContainerSnapshot::make(GraphContainer* container)
{
    // The private constructor rules out std::make_shared; the picture becomes const only on
    // return.
    std::shared_ptr<GraphContainerSnapshot> picture(new GraphContainerSnapshot());
    picture->_graph = ZFoundation::adopt(GraphSnapshot::makeFromGraph(container));
    picture->_sourceGraph = container ? container->graph() : nullptr;
    if (!container || !container->supportsSectioning())
        return picture;
    picture->_supportsSectioning = true;
    uint64_t count = container->sectionsCount();
    std::unordered_map<int64_t, size_t> indexOfKey;
    picture->_sections.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
        Section& section = picture->_sections[i];
        section.key = container->sectionKeyAtIndex(i);
        if (ZFoundation::String* title = container->titleForSectionKey(section.key))
            section.title = title->text();
        // If a key came twice, emplace would keep the first index and the later section would get
        // no vertices.
        indexOfKey.emplace(section.key, i);
    }
    // One pass over the vertices; a vertex whose key names no section is in none.
    std::unique_ptr<VertexIterator> vertices(picture->_graph->vertexIterator());
    while (vertices && vertices->next()) {
        Vertex* vertex = vertices->current();
        auto found = indexOfKey.find(container->sectionKeyForVertex(vertex));
        if (found == indexOfKey.end())
            continue;
        picture->_sections[found->second].vertices.push_back(vertex);
        picture->_sectionOfVertex.emplace(vertex, found->second);
    }
    return picture;
}

std::shared_ptr<const GraphContainerSnapshot> GraphContainerSnapshot::empty()
{
    static const std::shared_ptr<const GraphContainerSnapshot> picture = make(nullptr);
    return picture;
}

// The result points into _sections, so it is good only while the caller holds the snapshot.
const GraphContainerSnapshot::Section* GraphContainerSnapshot::sectionOfVertex(const Vertex* vertex) const
{
    auto found = _sectionOfVertex.find(vertex);
    return found == _sectionOfVertex.end() ? nullptr : &_sections[found->second];
}

} // namespace ZDatabase
