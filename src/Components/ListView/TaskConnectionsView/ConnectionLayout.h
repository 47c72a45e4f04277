#pragma once
// One link as drawn beside the task list: the rows it joins, the link, its
// lane and its two paths. Shared by reference between the lanes model, its
// ordering graph and the view's selected and hovered link.
//
// Equality: same `from`, same `to` and the same imaginary flag; the link
// objects themselves are not compared. The hash mixes `from` and `to` only.

#include "Foundation/Object.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Platform/Kit/BezierPath.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

class ConnectionLayoutAccessibilityElement;

class ConnectionLayout : public std::enable_shared_from_this<ConnectionLayout> {
public:
    // `edge` may be null only where no link object exists (it then counts
    // as stored).
    static std::shared_ptr<ConnectionLayout> make(int64_t from, int64_t to, EdgeWrapper* edge);
    ConnectionLayout(int64_t from, int64_t to, EdgeWrapper* edge);
    ~ConnectionLayout();
    ConnectionLayout(const ConnectionLayout&) = delete;
    ConnectionLayout& operator=(const ConnectionLayout&) = delete;

    int64_t from() const { return _from; }
    int64_t to() const { return _to; }
    EdgeWrapper* edge() const { return _edge.get(); }
    bool isImaginary() const { return _imaginary; }
    bool runsDownwards() const { return _from < _to; }
    // The link's own key, the last tie-break of the orders.
    const ZFoundation::ForeignID& edgeKey() const { return _edgeKey; }

    double level() const { return _level; }
    void setLevel(double level) { _level = level; }
    const std::optional<Kit::BezierPath>& path() const { return _path; }
    const std::optional<Kit::BezierPath>& hitPath() const { return _hitPath; }
    void setPaths(Kit::BezierPath path, Kit::BezierPath hitPath);

    bool operator==(const ConnectionLayout& other) const
    {
        return _from == other._from && _to == other._to && _imaginary == other._imaginary;
    }
    uint64_t hash() const;

    // Made on first read; it holds this link weakly. Only for links made
    // through `make`.
    ConnectionLayoutAccessibilityElement* accessibilityElement();

private:
    int64_t _from;
    int64_t _to;
    ZFoundation::ObjPtr<EdgeWrapper> _edge;
    bool _imaginary;
    ZFoundation::ForeignID _edgeKey;
    std::unique_ptr<ConnectionLayoutAccessibilityElement> _accessibilityElement;
    double _level = 0;
    std::optional<Kit::BezierPath> _hitPath;
    std::optional<Kit::BezierPath> _path;
};

using ConnectionLayoutRef = std::shared_ptr<ConnectionLayout>;

// Sets and maps of links compare the objects, not the pointers.
struct ConnectionLayoutHash {
    size_t operator()(const ConnectionLayoutRef& link) const { return link ? link->hash() : 0; }
};
struct ConnectionLayoutEqual {
    bool operator()(const ConnectionLayoutRef& a, const ConnectionLayoutRef& b) const
    {
        return a == b || (a && b && *a == *b);
    }
};
using ConnectionLayoutSet = std::unordered_set<ConnectionLayoutRef, ConnectionLayoutHash, ConnectionLayoutEqual>;
template <class Value>
using ConnectionLayoutMap = std::unordered_map<ConnectionLayoutRef, Value, ConnectionLayoutHash, ConnectionLayoutEqual>;
