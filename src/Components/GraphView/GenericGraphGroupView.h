#pragma once
// The view of one layout group on the graph canvas, below the cards: it
// draws the links of its group, each a curve with its arrowhead, coloured by
// its relation to the selection and to the pointer, dashed when imaginary,
// and fading in over its first 30 points when it ends at the selected task.
// While the canvas animates a new layout in, only links kept from the old
// layout whose two cards have arrived are drawn. It also animates the
// inversion of a link. The base of the group views and of the section
// headers; it takes no clicks (the canvas hit-tests links itself).

#include "Components/GraphView/GraphGroupViewParent.h"
#include "Controls/BaseViews/GenericView.h"
#include "Layout/GraphLayoutGroup.h"

#include <functional>
#include <memory>

class GraphLayoutGenericEdge;

class GenericGraphGroupView : public GenericView {
    ZF_CLASS(GenericGraphGroupView)
public:
    // How a link is drawn, the first rule that applies winning.
    enum class EdgeStyle { inverting, selected, semiselected, highlighted, issue, normal };
    struct EdgeLook {
        EdgeStyle style;
        // The colour fades in over the first 30 points of the path.
        bool fades;
        bool operator==(const EdgeLook&) const = default;
    };

    static constexpr double lineWidth = 2.0;
    static constexpr double fadeLength = 30.0;
    static constexpr double inversionDuration = 0.75;
    // Redrawing a link covers its bounds grown by this much.
    static constexpr double redrawOutset = 5.0;

    // The parent is not retained; null for none. The frame starts at the
    // group's size.
    GenericGraphGroupView(std::shared_ptr<GraphLayoutGroup> group, GraphGroupViewParent* parent);

    const std::shared_ptr<GraphLayoutGroup>& group() const { return _group; }
    GraphGroupViewParent* parent() const { return _parent; }
    bool isChangingLayout() const { return _changingLayout; }
    // Redisplays when the value changes.
    void setChangingLayout(bool changing);
    bool isFlipped() const override { return true; }

    // Whether the link is drawn now (see the relayout rule above).
    bool drawsEdge(const GraphLayoutGenericEdge& edge) const;
    EdgeLook lookOf(const GraphLayoutGenericEdge& edge) const;

    // Shrinks the link to its middle while its arrow shrinks to nothing,
    // then grows it back with the arrow at the other end, over 0.75 s; the
    // completion gets the link when that ends.
    void invertEdge(const std::shared_ptr<GraphLayoutGenericEdge>& edge,
                    std::function<void(const std::shared_ptr<GraphLayoutGenericEdge>&)> completion);
    const GraphLayoutGenericEdge* edgeToInvert() const { return _edgeToInvert.get(); }
    double invertingSelectedEdgeProgress() const { return _invertingSelectedEdgeProgress; }
    // Redraws only the inverted link's area.
    void setInvertingSelectedEdgeProgress(double progress);

    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

private:
    void drawEdge(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect, const GraphLayoutGenericEdge& edge) const;
    void drawInversion(Kit::GraphicsContext& context, const GraphLayoutGenericEdge& edge) const;

    std::shared_ptr<GraphLayoutGroup> _group;
    GraphGroupViewParent* _parent;
    double _invertingSelectedEdgeProgress = 0;
    bool _changingLayout = false;
    std::shared_ptr<GraphLayoutGenericEdge> _edgeToInvert;
};

// The group view of a layout group that is not a section header.
class GraphGroupView : public GenericGraphGroupView {
    ZF_CLASS(GraphGroupView)
public:
    using GenericGraphGroupView::GenericGraphGroupView;
};
