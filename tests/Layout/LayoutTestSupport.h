/*
 * Builds a graph, gives each vertex and link a layout object and registers these in one
 * GraphLayout, so that a test starts from a ready scene and can wrap parts of it in cluster
 * layouts. Scene does this in its constructor, tasks before links, because a link layout is
 * constructed from the two task layouts at its ends. clusterLayout and pathCluster then work on
 * the vertices, links and result that the Scene holds, so the Scene has to outlive what they
 * return. To check a link, pathPoints reduces its path to plain points and samePoints compares
 * them within a tolerance, printing both lists on a mismatch.
 */
#pragma once
// A small task graph with its layout result, for the layout tests: tasks
// 1..n created at 100 x id (so creation order is identifier order), task
// layouts of the default 239 x 47, link layouts, and cluster layouts made
// over real clusters of those tasks. Paths read as their elements' end
// points.

#include "Foundation/String.h"
#include "Graph/GraphPath.h"
#include "Layout/ClusterType5.h"
#include "Layout/ClusterTypes.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/LayoutTask.h"
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <memory>
#include <vector>

namespace Kit {
// Readable failures for the geometry values.
inline std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.width << " x " << s.height; }
inline std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
} // namespace Kit

namespace LayoutTest {

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using VertexPtr = GraphLayoutGenericVertex::Ptr;
using EdgePtr = GraphLayoutGenericVertex::EdgePtr;

inline void setCreationDate(Vertex* vertex, double date)
{
    // Static, so one key object serves every call and its address stays valid for the rest of the
    // run.
    static ZFoundation::ConstString key("creationDate");
    vertex->setDouble(&key, date);
}

// A vertex layout of a fixed size whose links attach at `topAnchor`, for a
// member that stands in for a larger cluster layout.
class FixedLayout : public GraphLayoutGenericVertex {
public:
    // Both base arguments are null, so the size and the anchor given here are all that the test
    // sets for this member.
    FixedLayout(Kit::Size size, double topAnchor)
        : GraphLayoutGenericVertex(nullptr, nullptr), _size(size), _topAnchor(topAnchor)
    {
    }
    // The size reaches the recommended size here and not in the constructor, so a layout that is
    // to be measured has to be performed first.
    void performLayout() override { setRecommendedSize(_size); }
    double anchorTop() const override { return _topAnchor; }
    double anchorBottom() const override { return _topAnchor; }

private:
    Kit::Size _size;
    double _topAnchor;
};

class Scene {
public:
    Scene(int count, const std::vector<std::pair<int, int>>& links)
        : graph(GraphTest::graphWith(count, links)), result(std::make_shared<GraphLayout>())
    {
        for (int id = 1; id <= count; ++id) {
            // Task 3 gets 300, for example, so sorting by date and sorting by id give the same
            // order.
            setCreationDate(v(id), 100.0 * id);
            auto layout = std::make_shared<GraphLayoutVertex>(std::make_shared<GraphVertexTask>(v(id)), graph.get());
            // Performed before a link or cluster layout refers to it, so that its size is there
            // when they read it. No origin is assigned here; placing the tasks is left to the
            // test.
            layout->performLayout();
            result->addVertex(layout);
            tasks[id] = layout;
        }
        for (auto [s, t] : links) {
            // The ends must be ids from 1 to count: operator[] would add an empty pointer for
            // another id and hand that to the link layout.
            auto layout = std::make_shared<GraphLayoutEdge>(std::make_shared<GraphEdgeLink>(e(s, t)), tasks[s],
                                                            tasks[t]);
            result->addEdge(layout);
            edges[{s, t}] = layout;
        }
    }

    Vertex* v(int id) const { return graph->vertexWithId(id); }
    Edge* e(int s, int t) const { return graph->edgeWithForeignID(ForeignID(s, t)); }
    const std::shared_ptr<GraphLayoutVertex>& task(int id) { return tasks.at(id); }
    // The key keeps the direction, so link(1, 2) does not find a link made as {2, 1}; at() throws
    // for a pair that was not given to the constructor.
    const std::shared_ptr<GraphLayoutEdge>& link(int s, int t) { return edges.at({s, t}); }
    std::vector<Vertex*> vs(std::initializer_list<int> ids) const
    {
        std::vector<Vertex*> list;
        for (int id : ids)
            list.push_back(v(id));
        return list;
    }
    std::vector<Edge*> es(std::initializer_list<std::pair<int, int>> pairs) const
    {
        std::vector<Edge*> list;
        for (auto [s, t] : pairs)
            list.push_back(e(s, t));
        return list;
    }

    // A cluster layout over `cluster` holding the given children and links.
    template <class Layout, class ClusterClass>
    std::shared_ptr<Layout> clusterLayout(const ObjPtr<ClusterClass>& cluster, const std::vector<VertexPtr>& children,
                                          const std::vector<EdgePtr>& links)
    {
        // The scene keeps its own reference because the layout is built from the bare pointer, and
        // the caller may pass a temporary cluster.
        clusters.emplace_back(cluster.get());
        auto layout = std::make_shared<Layout>(cluster.get());
        for (const VertexPtr& child : children)
            layout->addChildVertex(child);
        for (const EdgePtr& edge : links)
            layout->addChildEdge(edge);
        layout->setGraphLayout(result.get());
        return layout;
    }

    // Links are appended in the order listed, and first and last are the task ids at the ends: {1,
    // 2}, {2, 3} goes with 1 and 3. Clusters made without an id all get the same one, so pass ids
    // where a test has to tell them apart.
    ObjPtr<ClusterType5> pathCluster(std::initializer_list<std::pair<int, int>> links, int first, int last,
                                     int64_t id = -1)
    {
        auto path = adopt((new GraphPath())->init());
        for (Edge* edge : es(links))
            path->appendEdge(edge);
        auto cluster = adopt(new ClusterType5());
        cluster->setPath(path.get(), v(first), v(last));
        cluster->setClusterId(id);
        return cluster;
    }

    // Declared first and so destroyed last, after the layouts and clusters that were built from
    // its vertices.
    ObjPtr<Graph> graph;
    std::shared_ptr<GraphLayout> result;
    std::map<int, std::shared_ptr<GraphLayoutVertex>> tasks;
    std::map<std::pair<int, int>, std::shared_ptr<GraphLayoutEdge>> edges;
    std::vector<ObjPtr<Cluster>> clusters;
};

// The end point of each element: a move's or line's point, a curve's end.
inline std::vector<Kit::Point> pathPoints(const GraphLayoutGenericEdge& edge)
{
    std::vector<Kit::Point> points;
    auto path = edge.path();
    // An edge without a path gives an empty list, so a comparison with expected points fails with
    // a message and nothing is dereferenced.
    if (!path)
        return points;
    for (size_t i = 0; i < path->elementCount(); ++i) {
        const auto& element = path->elementAt(i);
        // The first two points of a curve are its control points and the third is its end. A close
        // element adds no point, so move, line, curve, close gives three.
        if (element.kind == Kit::BezierPath::ElementKind::Curve)
            points.push_back(element.points[2]);
        else if (element.kind != Kit::BezierPath::ElementKind::Close)
            points.push_back(element.points[0]);
    }
    return points;
}

inline std::string text(Kit::Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

inline std::string text(const std::vector<Kit::Point>& points)
{
    // std::to_string prints six decimals, so a difference smaller than that fails the comparison
    // below while both lists print alike.
    std::string s;
    for (Kit::Point p : points)
        s += text(p) + " ";
    return s;
}

inline ::testing::AssertionResult samePoints(const std::vector<Kit::Point>& actual,
                                             const std::vector<Kit::Point>& expected)
{
    // Comparing the sizes first keeps the index valid in both lists. The loop stops at the first
    // pair that differs, and a NaN coordinate counts as different because its comparison is false.
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = std::abs(actual[i].x - expected[i].x) < 1e-9 && std::abs(actual[i].y - expected[i].y) < 1e-9;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "points " << text(actual) << "\n  expected " << text(expected);
}

} // namespace LayoutTest
