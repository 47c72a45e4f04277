#include "Controls/TagsIndicator/TagsIndicatorView.h"

#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/ColorsManagerWrapper.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QPainterPath>

ZF_DEFINE_CLASS(TagsIndicatorView, Kit::View)

TagsIndicatorView::TagsIndicatorView(const Kit::Rect& frame) : View(frame) {}

TagsIndicatorView::~TagsIndicatorView() = default;

void TagsIndicatorView::setTask(TaskWrapper* task)
{
    if (_task.get() == task)
        return;
    _task = task;
    _tags = task ? task->detachAssignedTagsContainerForUI() : nullptr;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

double TagsIndicatorView::maximumWidth()
{
    return dotDiameter + (maximumDots - 1) * dotStep;
}

std::vector<uint32_t> TagsIndicatorView::dotColorIndexes() const
{
    std::vector<uint32_t> indexes;
    if (!_tags)
        return indexes;
    uint64_t count = std::min<uint64_t>(_tags->objectsCount(), maximumDots);
    for (uint64_t i = 0; i < count; ++i)
        if (auto* tag = dynamic_cast<TagWrapper*>(_tags->objectAtIndex(i).get()))
            indexes.push_back(tag->color());
    return indexes;
}

Kit::Size TagsIndicatorView::intrinsicContentSize() const
{
    return {maximumWidth(), dotDiameter};
}

void TagsIndicatorView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    std::vector<uint32_t> indexes = dotColorIndexes();
    if (indexes.empty())
        return;
    Kit::Rect b = bounds();
    double width = dotDiameter + double(indexes.size() - 1) * dotStep;
    double x = b.maxX() - width;
    double y = b.midY() - dotDiameter / 2;
    for (uint32_t index : indexes) {
        QPainterPath dot;
        dot.addEllipse(QRectF(x, y, dotDiameter, dotDiameter));
        context.setFillColor(Kit::ColorsManagerWrapper::colorForIndex(index).value_or(Kit::Color(0.5, 0.5, 0.5)));
        context.fillPath(dot);
        x += dotStep;
    }
}
