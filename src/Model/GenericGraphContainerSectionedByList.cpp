/*
 * Passes section titles, keys and order on to the shared task graph helpers; title and order need
 * the graph's database, while the key comes from the vertex alone.
 */
#include "Model/GenericGraphContainerSectionedByList.h"

#include "Model/TaskGraphSupport.h"

using namespace TaskGraphSupport;

ZF_DEFINE_CLASS(GenericGraphContainerSectionedByList, ZDatabase::GenericGraphContainer)

ZFoundation::String* GenericGraphContainerSectionedByList::titleForSectionKey(int64_t key) const
{
    return sectionTitle(databaseOf(graph()), key);
}

int64_t GenericGraphContainerSectionedByList::sectionKeyForVertex(const ZDatabase::Vertex* vertex) const
{
    return sectionKey(vertex);
}

int GenericGraphContainerSectionedByList::compareSectionKeys(int64_t a, int64_t b) const
{
    return compareSections(databaseOf(graph()), a, b);
}
