/*
 * Keeps a component's model vertices and edges and finds their layouts through the GraphLayout
 * when asked. The constructor goes once over each iterator, collecting the members, setting back
 * pointers and working out the weight. Vertex and edge layouts must therefore be in the
 * GraphLayout before the group is built, or their back pointers are not set here.
 */
#include "Layout/GraphLayoutGroupThirdParty.h"

#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/LayoutTask.h"

#include <memory>

GraphLayoutGroupThirdParty::GraphLayoutGroupThirdParty(const ZDatabase::IGraph& component, Kit::Size contentsSize,
                                                       GraphLayout* layout, uint64_t sectionIndex)
    : GraphLayoutGroup(layout, sectionIndex), _contentsSize(contentsSize)
{
    // 0 counts as unset: the first date replaces it, then only earlier ones.
    if (std::unique_ptr<ZDatabase::VertexIterator> it{component.vertexIterator()}) {
        // The iterator starts before the first vertex, so next() has to succeed before current()
        // is read.
        while (it->next()) {
            ZDatabase::Vertex* vertex = it->current();
            _vertices.emplace_back(vertex);
            if (layout)
                if (auto found = layout->vertexLayoutForVertex(vertex))
                    found->setGroup(this);
            double date = creationDateOf(vertex);
            // Dates 500, 300 and 400 give 300: 500 replaces the initial 0, 300 is earlier, 400 is
            // not.
            if (_weight == 0 || date < _weight)
                _weight = date;
        }
    }
    if (std::unique_ptr<ZDatabase::EdgeIterator> it{component.edgeIterator()}) {
        while (it->next()) {
            ZDatabase::Edge* edge = it->current();
            _edges.emplace_back(edge);
            // Links get the back pointer but have no part in the weight.
            if (layout)
                if (auto found = layout->edgeLayoutForIEdge(edge))
                    found->setGroup(this);
        }
    }
}

std::vector<GraphLayoutGroup::VertexPtr> GraphLayoutGroupThirdParty::vertices() const
{
    std::vector<VertexPtr> layouts;
    if (layout())
        for (const auto& vertex : _vertices)
            if (auto found = layout()->vertexLayoutForVertex(vertex.get()))
                layouts.push_back(found);
    return layouts;
}

std::vector<GraphLayoutGroup::EdgePtr> GraphLayoutGroupThirdParty::edges() const
{
    std::vector<EdgePtr> layouts;
    if (layout())
        for (const auto& edge : _edges)
            if (auto found = layout()->edgeLayoutForIEdge(edge.get()))
                layouts.push_back(found);
    return layouts;
}
