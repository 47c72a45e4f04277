/*
 * Backs a section's header with the container picture it holds: the title and the count come from
 * the section at this group's index. The height depends on the environment and is set together
 * with the width.
 */
#include "Layout/GraphLayoutGroupSection.h"

#include "Layout/GraphLayoutVertex.h"

GraphLayoutGroupSection::GraphLayoutGroupSection(ZFoundation::Object* representedList,
                                                 std::shared_ptr<const ZDatabase::GraphContainerSnapshot> graph,
                                                 uint64_t sectionIndex, GraphLayout* layout, int32_t environment)
    : GraphLayoutGroup(layout, sectionIndex), _representedList(representedList), _graph(std::move(graph)),
      _environment(environment)
{
    if (const auto* held = section())
        _title = ZFoundation::adopt(new ZFoundation::String(held->title));
}

const ZDatabase::GraphContainerSnapshot::Section* GraphLayoutGroupSection::section() const
{
    // With 3 sections, indexes 0 to 2 give a section and 3 gives null. The pointer reaches into
    // the picture, which _graph keeps alive.
    return _graph && sectionIndex() < _graph->sections().size() ? &_graph->sections()[sectionIndex()] : nullptr;
}

ZFoundation::String* GraphLayoutGroupSection::title() const { return _title.get(); }

uint64_t GraphLayoutGroupSection::objectsCount() const
{
    const auto* held = section();
    return held ? held->vertices.size() : 0;
}

void GraphLayoutGroupSection::setWidth(double width)
{
    _size.store({width, _environment == GraphLayoutVertex::kPrint ? kPrintHeight : kScreenHeight});
}
