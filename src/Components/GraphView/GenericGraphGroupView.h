#pragma once
// The view of one layout group on the graph canvas: its group, the parent
// it reports to, and whether a new layout is being animated in. The base of
// the group views and of the section headers.

#include "Components/GraphView/GraphGroupViewParent.h"
#include "Controls/BaseViews/GenericView.h"
#include "Layout/GraphLayoutGroup.h"

#include <memory>

class GenericGraphGroupView : public GenericView {
    ZF_CLASS(GenericGraphGroupView)
public:
    // The parent is not retained; null for none.
    GenericGraphGroupView(std::shared_ptr<GraphLayoutGroup> group, GraphGroupViewParent* parent);

    const std::shared_ptr<GraphLayoutGroup>& group() const { return _group; }
    GraphGroupViewParent* parent() const { return _parent; }
    bool isChangingLayout() const { return _changingLayout; }
    // Redisplays when the value changes.
    void setChangingLayout(bool changing);
    bool isFlipped() const override { return true; }

private:
    std::shared_ptr<GraphLayoutGroup> _group;
    GraphGroupViewParent* _parent;
    bool _changingLayout = false;
};

// The group view of a layout group that is not a section header.
class GraphGroupView : public GenericGraphGroupView {
    ZF_CLASS(GraphGroupView)
public:
    using GenericGraphGroupView::GenericGraphGroupView;
};
