#pragma once
// The text a dot layout crosses a process boundary in: whitespace-separated
// tokens, integers in decimal, doubles in hexadecimal (std::to_chars), so a
// layout read back equals the one written bit for bit, in any locale.
// Readers refuse anything malformed, oversized or of the wrong counts.

#include "Layout/DotLayout.h"

#include <cstddef>
#include <string>
#include <string_view>

// The most text either side reads.
constexpr size_t kDotWireMaximumBytes = size_t(64) << 20;

std::string writeDotGraph(const DotGraph& graph, std::string_view engine);
// False for malformed text, a link outside the nodes, or an engine name of
// other than letters, digits and underscores.
bool readDotGraph(std::string_view text, DotGraph& graph, std::string& engine);

std::string writeDotLayoutResult(const DotLayoutResult& result);
// False unless the text is a whole answer for `nodes` nodes and `links`
// links with finite numbers; a failed layout reads as true with
// `succeeded` false.
bool readDotLayoutResult(std::string_view text, size_t nodes, size_t links, DotLayoutResult& result);
