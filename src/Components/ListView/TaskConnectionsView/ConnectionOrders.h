#pragma once
// The orders of the link lanes, each a strict weak ordering (a sort never
// sees a circle), ties broken by rows, the imaginary flag and the link's
// key.
//
// Lane order: upward links first; then the larger `from` first; then the
// smaller `to`.
// Outlet order: the larger `from` first, then the larger `to`. It is the
// starting order of a row's list and so decides only between links the
// row order ranks alike.
// Row attach order at a row, top to bottom: links whose other end lies
// above the row, the lower level first; then links whose other end lies
// below, the higher level first. So no link's turn into the row crosses
// the lane of a link attached above it on the same side. For downward
// links this is: arriving links by level, then leaving links by falling
// level.

#include "Components/ListView/TaskConnectionsView/ConnectionLayout.h"

#include <cstdint>

bool laneOrderLess(const ConnectionLayout& x, const ConnectionLayout& y);
bool outletOrderLess(const ConnectionLayout& x, const ConnectionLayout& y);
// Both links touch `row`.
bool rowAttachOrderLess(const ConnectionLayout& x, const ConnectionLayout& y, int64_t row);
