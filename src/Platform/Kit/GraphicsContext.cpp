#include "Platform/Kit/GraphicsContext.h"

#include <QPainter>

namespace Kit {

GraphicsContext::GraphicsContext(QPainter& painter, bool collectsMask) : _painter(painter), _collectsMask(collectsMask)
{
}

bool GraphicsContext::isUpright() const
{
    return _painter.worldTransform().m22() > 0;
}

void GraphicsContext::saveState()
{
    _saved.push_back(_state);
    _painter.save();
}

void GraphicsContext::restoreState()
{
    if (_saved.empty())
        return;
    _state = _saved.back();
    _saved.pop_back();
    _painter.restore();
}

void GraphicsContext::fillRect(const Rect& rect)
{
    QPainterPath path;
    path.addRect(rect.minX(), rect.minY(), rect.width(), rect.height());
    fillPath(path);
}

void GraphicsContext::fillPath(const QPainterPath& path)
{
    if (_collectsMask) {
        _mask = _mask.united(path);
        return;
    }
    _painter.fillPath(path, _state.fill.qColor());
}

void GraphicsContext::strokePath(const QPainterPath& path, double lineWidth)
{
    if (_collectsMask)
        return;
    _painter.strokePath(path, QPen(_state.stroke.qColor(), lineWidth));
}

} // namespace Kit
