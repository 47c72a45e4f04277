#pragma once
// Where a search term occurs in a text, ignoring case and diacritics in
// the user's locale: every occurrence from left to right, none
// overlapping, as (start, length) in UTF-16 units.

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<size_t, size_t>> searchTermRanges(const std::u16string& term, const std::u16string& text);
