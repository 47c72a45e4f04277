#pragma once
// The header of one section: as wide as the reader makes it, 62 points high
// on the screen and 20 in print. It holds no vertices or edges.

#include "Foundation/String.h"
#include "Graph/GraphContainerSnapshot.h"
#include "Layout/GraphLayoutGroup.h"


class GraphLayoutGroupSection : public GraphLayoutGroup {
public:
    static constexpr double kScreenHeight = 62.0;
    static constexpr double kPrintHeight = 20.0;

    // `representedList` is the section's list (any model object; the bridge
    // wraps it); `graph` is the run's picture of the view's whole container.
    GraphLayoutGroupSection(ZFoundation::Object* representedList,
                            std::shared_ptr<const ZDatabase::GraphContainerSnapshot> graph, uint64_t sectionIndex,
                            GraphLayout* layout, int32_t environment);

    ZFoundation::Object* representedList() const { return _representedList.get(); }
    const std::shared_ptr<const ZDatabase::GraphContainerSnapshot>& graph() const { return _graph; }
    int32_t environment() const { return _environment; }
    // The section's title when the picture was taken (borrowed), or null
    // when it has no such section.
    ZFoundation::String* title() const;
    // The vertices in the section; 0 when there is no such section.
    uint64_t objectsCount() const;

    Kit::Size size() const override { return _size.load(); }
    double weight() const override { return -1; }
    int mode() const override { return kSpanning; }
    void setWidth(double width) override;
    std::vector<VertexPtr> vertices() const override { return {}; }
    std::vector<EdgePtr> edges() const override { return {}; }

protected:
    const char* kindName() const override { return "GraphLayoutGroupSection"; }

private:
    const ZDatabase::GraphContainerSnapshot::Section* section() const;

    ZFoundation::ObjPtr<ZFoundation::Object> _representedList;
    std::shared_ptr<const ZDatabase::GraphContainerSnapshot> _graph;
    ZFoundation::ObjPtr<ZFoundation::String> _title;
    int32_t _environment;
    LockedValue<Kit::Size> _size;
};
