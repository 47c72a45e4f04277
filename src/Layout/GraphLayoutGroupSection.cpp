#include "Layout/GraphLayoutGroupSection.h"

#include "Layout/GraphLayoutVertex.h"

GraphLayoutGroupSection::GraphLayoutGroupSection(ZFoundation::Object* representedList,
                                                 ZDatabase::GraphContainer* container, uint64_t sectionIndex,
                                                 GraphLayout* layout, int32_t environment)
    : GraphLayoutGroup(layout, sectionIndex), _representedList(representedList), _container(container),
      _environment(environment)
{
}

bool GraphLayoutGroupSection::hasSection() const
{
    return _container && sectionIndex() < _container->sectionsCount();
}

ZFoundation::String* GraphLayoutGroupSection::title() const
{
    if (!hasSection())
        return nullptr;
    return _container->titleForSectionKey(_container->sectionKeyAtIndex(sectionIndex()));
}

uint64_t GraphLayoutGroupSection::objectsCount() const
{
    return hasSection() ? _container->verticesCountInSection(sectionIndex()) : 0;
}

void GraphLayoutGroupSection::setWidth(double width)
{
    _size.store({width, _environment == GraphLayoutVertex::kPrint ? kPrintHeight : kScreenHeight});
}
