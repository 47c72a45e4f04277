/*
 * Keeps fonts and other attributes as two separate lists of runs over one text. Both setters go
 * through the same splitting routine and both getters through the same search, so the lists follow
 * the same rules while their boundaries may differ.
 */
#include "Platform/Kit/AttributedString.h"

#include <algorithm>

namespace Kit {

namespace {

// Puts `value` over [start, start + length) of runs that cover a text of
// `size` units, splitting the runs it cuts; `Member` is the run's value field.
template <typename RunT, typename Value, Value RunT::*Member>
void overwrite(std::vector<RunT>& current, size_t size, const Value& value, size_t start, size_t length)
{
    // Leaving early keeps the single zero-length run of an empty text, so a run list is never
    // empty.
    if (start >= size || length == 0)
        return;
    // Clipped by subtraction, because start + length could overflow for a very large length.
    size_t end = start + std::min(length, size - start);
    std::vector<RunT> runs;
    runs.reserve(current.size() + 2);
    // The parts of the old runs before and after the range, in order.
    for (const RunT& run : current) {
        // Setting [3, 5) inside a run [0, 10) leaves [0, 3) and [5, 10); a run wholly inside the
        // range leaves nothing.
        size_t runEnd = run.start + run.length;
        if (run.start < start)
            runs.push_back({run.start, std::min(runEnd, start) - run.start, run.*Member});
        if (runEnd > end)
            runs.push_back({std::max(run.start, end), runEnd - std::max(run.start, end), run.*Member});
    }
    // The new run goes before the first one at or past its end, which keeps the order. Neighbours
    // with equal values are not merged.
    auto at = std::find_if(runs.begin(), runs.end(), [&](const RunT& r) { return r.start >= end; });
    runs.insert(at, {start, end - start, value});
    current = std::move(runs);
}

template <typename RunT>
const RunT& runAt(const std::vector<RunT>& runs, size_t index)
{
    for (const RunT& run : runs)
        if (index < run.start + run.length)
            return run;
    // An index at or past the end gets the last run's value.
    return runs.back();
}

} // namespace

AttributedString::AttributedString(std::u16string text, const Font& font)
    : AttributedString(std::move(text), font, TextAttributes())
{
}

AttributedString::AttributedString(std::u16string text, const Font& font, const TextAttributes& attributes)
    : _text(std::move(text))
{
    _runs.push_back({0, _text.size(), font});
    _attributeRuns.push_back({0, _text.size(), attributes});
}

void AttributedString::setFont(const Font& font, size_t start, size_t length)
{
    overwrite<Run, Font, &Run::font>(_runs, _text.size(), font, start, length);
}

const Font& AttributedString::fontAt(size_t index) const
{
    return runAt(_runs, index).font;
}

void AttributedString::setAttributes(const TextAttributes& attributes, size_t start, size_t length)
{
    overwrite<AttributeRun, TextAttributes, &AttributeRun::attributes>(_attributeRuns, _text.size(), attributes, start,
                                                                       length);
}

const TextAttributes& AttributedString::attributesAt(size_t index) const
{
    return runAt(_attributeRuns, index).attributes;
}

} // namespace Kit
