#pragma once
// For the link lanes tests: a surface with rows of given heights stacked
// from y = 0 that counts what the model tells it, and links without a
// database (an imaginary one wraps an imaginary edge).

#include "Components/ListView/TaskConnectionsView/ConnectionLayout.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksEnvironment.h"
#include "Graph/Edge.h"
#include "Graph/ImaginaryEdge.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Task.h"

#include <cstdint>
#include <vector>

namespace LinkLanesTest {

class RowsEnvironment : public TaskLinksEnvironment {
public:
    // Rows past the given heights are `defaultHeight` high.
    explicit RowsEnvironment(std::vector<double> heights = {}, double defaultHeight = 46)
        : heights(std::move(heights)), defaultHeight(defaultHeight)
    {
    }

    std::vector<double> heights;
    double defaultHeight;
    int invertButtonUpdates = 0;
    int redraws = 0;
    ConnectionLayoutRef selected;
    ConnectionLayoutRef highlighted;

    double heightOfRow(int64_t row) const
    {
        return row >= 0 && static_cast<size_t>(row) < heights.size() ? heights[row] : defaultHeight;
    }
    void updateInvertButton() override { ++invertButtonUpdates; }
    void setNeedsRedraw() override { ++redraws; }
    ConnectionLayoutRef selectedConnection() const override { return selected; }
    void setSelectedConnection(ConnectionLayoutRef link) override { selected = std::move(link); }
    ConnectionLayoutRef highlightedConnection() const override { return highlighted; }
    void setHighlightedConnection(ConnectionLayoutRef link) override { highlighted = std::move(link); }
    Kit::Rect frameOfRow(int64_t row) const override
    {
        double top = 0;
        for (int64_t r = 0; r < row; ++r)
            top += heightOfRow(r);
        return {0, top, 600, heightOfRow(row)};
    }
};

// A stored link has no edge object here; an imaginary one wraps a fresh
// imaginary edge.
inline ConnectionLayoutRef makeLink(int64_t from, int64_t to, bool imaginary = false)
{
    if (!imaginary)
        return ConnectionLayout::make(from, to, nullptr);
    auto edge = ZFoundation::adopt<ZDatabase::Edge>(new ZDatabase::ImaginaryEdge());
    auto wrapper = ZFoundation::adopt(new EdgeWrapper(edge.get(), nullptr));
    return ConnectionLayout::make(from, to, wrapper.get());
}

// An imaginary link between two tasks of a real model at their rows, as a
// graph that hides the tasks between them shows it.
inline ConnectionLayoutRef makeImaginaryLink(int64_t fromRow, int64_t toRow, TaskWrapper* from, TaskWrapper* to,
                                             DatabaseWrapper* database)
{
    auto edge = ZFoundation::adopt(
        static_cast<ZDatabase::Edge*>(new ZDatabase::ImaginaryEdge())->initWithVertices(from->task(), to->task()));
    auto wrapper = ZFoundation::adopt(new EdgeWrapper(edge.get(), database));
    return ConnectionLayout::make(fromRow, toRow, wrapper.get());
}

} // namespace LinkLanesTest
