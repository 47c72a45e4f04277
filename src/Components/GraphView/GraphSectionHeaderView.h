#pragma once
// The band at the top of each list section of the graph: the list's title
// (18 points, bold, cut at the tail) 75 points from the leading edge and
// "%d task(s)" ending 140 points before the trailing edge, over a band with
// a separator line. The title always ends 10 points before the count, which
// keeps its size. A sticky header (pinned to the top while its section
// scrolls) lifts its band 1 point so that its top line leaves the view.

#include "Components/GraphView/GenericGraphGroupView.h"
#include "Components/GraphView/GraphSectionHeaderLabel.h"
#include "Components/GraphView/GraphViewDelegate.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Platform/Kit/Font.h"

#include <string>

class GraphLayoutGroupSection;

class GraphSectionHeaderView : public GraphGroupView, public IGraphSectionHeaderView {
    ZF_CLASS(GraphSectionHeaderView)
public:
    static constexpr double titleLeading = 75;
    static constexpr double titleToCount = 10;

    // The title and count of the section group.
    GraphSectionHeaderView(std::shared_ptr<GraphLayoutGroupSection> section, GraphGroupViewParent* parent);
    // A header for a title and count directly, with no layout group.
    GraphSectionHeaderView(std::u16string title, uint64_t objectsCount, GraphGroupViewParent* parent);

    // The localised "%d task(s)" for the count.
    static std::u16string countText(uint64_t objectsCount);

    const std::u16string& title() const { return _label->text(); }
    const std::u16string& secondaryText() const { return _secondaryLabel->text(); }
    GraphSectionHeaderLabel* label() const { return _label.get(); }
    GraphSectionHeaderLabel* secondaryLabel() const { return _secondaryLabel.get(); }
    BackgroundView* backgroundView() const { return _backgroundView.get(); }

    bool isSticky() const override { return _isSticky; }
    // A different value asks for a constraints pass.
    void setSticky(bool sticky) override;
    bool needsUpdateConstraints() const { return _needsUpdateConstraints; }
    // Places the band for the sticky state (its top 1 point up when sticky).
    void updateConstraints();
    double bandTopConstant() const { return _bandTopConstant; }

    // The title as drawn: cut at the tail to fit its frame.
    std::u16string displayedTitle() const { return _label->displayedText(); }

    void resizeSubviewsWithOldSize(Kit::Size oldSize) override;

private:
    void build(std::u16string title, uint64_t objectsCount);
    void placeBand();
    void placeLabels();

    ZFoundation::ObjPtr<GraphSectionHeaderLabel> _label;
    ZFoundation::ObjPtr<GraphSectionHeaderLabel> _secondaryLabel;
    ZFoundation::ObjPtr<BackgroundView> _backgroundView;
    bool _isSticky = false;
    bool _needsUpdateConstraints = false;
    double _bandTopConstant = 0;
};
