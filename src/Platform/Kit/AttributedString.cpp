#include "Platform/Kit/AttributedString.h"

#include <algorithm>

namespace Kit {

AttributedString::AttributedString(std::u16string text, const Font& font) : _text(std::move(text))
{
    _runs.push_back({0, _text.size(), font});
}

void AttributedString::setFont(const Font& font, size_t start, size_t length)
{
    if (start >= _text.size() || length == 0)
        return;
    size_t end = start + std::min(length, _text.size() - start);
    std::vector<Run> runs;
    runs.reserve(_runs.size() + 2);
    // The parts of the old runs before and after the range, in order.
    for (const Run& run : _runs) {
        size_t runEnd = run.start + run.length;
        if (run.start < start)
            runs.push_back({run.start, std::min(runEnd, start) - run.start, run.font});
        if (runEnd > end)
            runs.push_back({std::max(run.start, end), runEnd - std::max(run.start, end), run.font});
    }
    auto at = std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return r.start >= end; });
    runs.insert(at, {start, end - start, font});
    _runs = std::move(runs);
}

const Font& AttributedString::fontAt(size_t index) const
{
    for (const Run& run : _runs)
        if (index < run.start + run.length)
            return run.font;
    return _runs.back().font;
}

} // namespace Kit
