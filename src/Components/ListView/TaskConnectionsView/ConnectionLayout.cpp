/*
 * Holds the identity of one drawn link, fixed when it is made, next to the level and paths that
 * are set later.
 */
#include "Components/ListView/TaskConnectionsView/ConnectionLayout.h"

#include "Components/ListView/TaskConnectionsView/ConnectionLayoutAccessibilityElement.h"
#include "Graph/Edge.h"

std::shared_ptr<ConnectionLayout> ConnectionLayout::make(int64_t from, int64_t to, EdgeWrapper* edge)
{
    return std::make_shared<ConnectionLayout>(from, to, edge);
}

// The flag and key are read once, so equality and hash stay stable while the link sits in a set.
// Without a link object the key keeps its default.
ConnectionLayout::ConnectionLayout(int64_t from, int64_t to, EdgeWrapper* edge)
    : _from(from), _to(to), _edge(edge), _imaginary(edge && edge->isImaginary())
{
    if (edge && edge->edge())
        _edgeKey = edge->edge()->key();
}

// Defined here because the unique_ptr needs the complete accessibility element type.
ConnectionLayout::~ConnectionLayout() = default;

void ConnectionLayout::setPaths(Kit::BezierPath path, Kit::BezierPath hitPath)
{
    _path = std::move(path);
    _hitPath = std::move(hitPath);
}

uint64_t ConnectionLayout::hash() const
{
    // Rows are small and dense: spread `from` before folding in `to`.
    uint64_t h = static_cast<uint64_t>(_from) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(_to) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    return h;
}

ConnectionLayoutAccessibilityElement* ConnectionLayout::accessibilityElement()
{
    if (!_accessibilityElement) {
        // The link owns the element, so the reference back is weak and forms no cycle.
        _accessibilityElement = std::make_unique<ConnectionLayoutAccessibilityElement>();
        _accessibilityElement->layout = weak_from_this();
    }
    return _accessibilityElement.get();
}
