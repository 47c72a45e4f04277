#pragma once
// The graph of the tasks of a task container (any DBObjectsContainer of task
// rows, usually sectioned by list) and of the links among them, in sections
// by list like the task graph containers.

#include "Graph/GenericGraphContainer.h"

class GenericGraphContainerSectionedByList : public ZDatabase::GenericGraphContainer {
    ZF_CLASS(GenericGraphContainerSectionedByList)
public:
    GenericGraphContainerSectionedByList() = default;

    ZFoundation::String* titleForSectionKey(int64_t key) const override;
    int64_t sectionKeyForVertex(const ZDatabase::Vertex* vertex) const override;
    int compareSectionKeys(int64_t a, int64_t b) const override;
};
