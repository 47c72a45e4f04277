#pragma once
// A group of a layout run: the section header, one component (a cluster
// tree or a dot layout) or the section's unlinked tasks. The graph view
// stacks groups in GraphLayout::orderedGroups order; the mode says how it
// sizes one:
//   kOwnSize:  the group has its own size;
//   kSpanning: the reader gives it a width (setWidth) and it answers its
//              height for that width.
// The group points at its result without owning it (the result owns it).

#include "Layout/LockedValue.h"
#include "Platform/Kit/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GraphLayout;
class GraphLayoutGenericEdge;
class GraphLayoutGenericVertex;

class GraphLayoutGroup {
public:
    using VertexPtr = std::shared_ptr<GraphLayoutGenericVertex>;
    using EdgePtr = std::shared_ptr<GraphLayoutGenericEdge>;
    static constexpr int kOwnSize = 0;
    static constexpr int kSpanning = 1;
    static constexpr uint64_t kNoSection = UINT64_MAX;

    virtual ~GraphLayoutGroup() = default;
    GraphLayoutGroup(const GraphLayoutGroup&) = delete;
    GraphLayoutGroup& operator=(const GraphLayoutGroup&) = delete;

    GraphLayout* layout() const { return _layout; }
    uint64_t sectionIndex() const { return _sectionIndex; }
    // Where the reader placed the group; (0, 0) until then.
    Kit::Point origin() const { return _origin.load(); }
    void setOrigin(Kit::Point origin) { _origin.store(origin); }

    virtual Kit::Size size() const = 0;
    virtual double weight() const = 0;
    virtual int mode() const = 0;
    virtual void setWidth(double width) = 0;
    virtual std::vector<VertexPtr> vertices() const = 0;
    virtual std::vector<EdgePtr> edges() const = 0;

    // "<kind address> section: <index> weight: <weight>", the weight with
    // no decimals, -1 for the largest double or NaN.
    std::string description() const;

protected:
    GraphLayoutGroup(GraphLayout* layout, uint64_t sectionIndex) : _layout(layout), _sectionIndex(sectionIndex) {}
    virtual const char* kindName() const = 0;

private:
    GraphLayout* _layout;
    uint64_t _sectionIndex;
    LockedValue<Kit::Point> _origin;
};
