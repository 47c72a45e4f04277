/*
 * Reads the creation date tasks are ordered by; a cluster passes on its representative, and a null
 * one falls to the same 0 as an undated task.
 */
#include "Layout/LayoutTask.h"

#include "Foundation/String.h"
#include "Layout/Cluster.h"

double creationDateOf(const ZDatabase::Vertex* vertex)
{
    static ZFoundation::ConstString key("creationDate");
    if (!vertex)
        return 0;
    auto [present, value] = vertex->doubleForKey(&key);
    return present ? value : 0;
}

double sortingDateOf(const ZDatabase::Vertex* vertex)
{
    if (auto* cluster = dynamic_cast<const ZDatabase::Cluster*>(vertex))
        return creationDateOf(cluster->representative(true));
    return creationDateOf(vertex);
}
