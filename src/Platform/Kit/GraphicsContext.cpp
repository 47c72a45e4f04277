#include "Platform/Kit/GraphicsContext.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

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

void GraphicsContext::strokePath(const QPainterPath& path, double lineWidth, const std::vector<double>& dash,
                                 double dashPhase)
{
    if (_collectsMask)
        return;
    // Butt ends and mitred joints, as paths are stroked by default.
    QPen pen(_state.stroke.qColor(), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // A pattern without length would never advance along the path.
    if (std::accumulate(dash.begin(), dash.end(), 0.0) > 0) {
        // Qt counts dashes in pen widths and wants pairs; an odd list repeats.
        double unit = lineWidth > 0 ? lineWidth : 1;
        QList<qreal> pattern;
        for (int pass = 0; pass < (dash.size() % 2 ? 2 : 1); ++pass)
            for (double length : dash)
                pattern.append(std::max(length, 0.0) / unit);
        pen.setDashPattern(pattern);
        pen.setDashOffset(dashPhase / unit);
    }
    _painter.strokePath(path, pen);
}

} // namespace Kit
