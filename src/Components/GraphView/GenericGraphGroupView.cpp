#include "Components/GraphView/GenericGraphGroupView.h"

ZF_DEFINE_CLASS(GenericGraphGroupView, GenericView)
ZF_DEFINE_CLASS(GraphGroupView, GenericGraphGroupView)

GenericGraphGroupView::GenericGraphGroupView(std::shared_ptr<GraphLayoutGroup> group, GraphGroupViewParent* parent)
    : _group(std::move(group)), _parent(parent)
{
}

void GenericGraphGroupView::setChangingLayout(bool changing)
{
    if (changing == _changingLayout)
        return;
    _changingLayout = changing;
    setNeedsDisplay();
}
