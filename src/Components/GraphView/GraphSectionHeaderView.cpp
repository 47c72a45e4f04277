#include "Components/GraphView/GraphSectionHeaderView.h"

#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Foundation/LocalizedString.h"
#include "Layout/AttributedStringGeometry.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/SystemColor.h"

#include <QFontMetricsF>
#include <QString>

#include <cmath>
#include <mutex>

ZF_DEFINE_CLASS(GraphSectionHeaderView, GraphGroupView)

GraphSectionHeaderView::GraphSectionHeaderView(std::shared_ptr<GraphLayoutGroupSection> section,
                                               GraphGroupViewParent* parent)
    : GraphGroupView(section, parent)
{
    if (section) {
        if (ZFoundation::String* title = section->title())
            _title = title->text();
        _secondaryText = countText(section->objectsCount());
    }
    build();
}

GraphSectionHeaderView::GraphSectionHeaderView(std::u16string title, uint64_t objectsCount,
                                               GraphGroupViewParent* parent)
    : GraphGroupView(nullptr, parent), _title(std::move(title)), _secondaryText(countText(objectsCount))
{
    build();
}

std::u16string GraphSectionHeaderView::countText(uint64_t objectsCount)
{
    ZFoundation::ObjPtr<ZFoundation::String> text =
        ZFoundation::adopt(ZFoundation::localizedPluralString("%d task(s)", int64_t(objectsCount)));
    return text->text();
}

void GraphSectionHeaderView::build()
{
    _secondaryFont = TaskListViewConstants::secondaryFont();
    _backgroundView = ZFoundation::adopt(new BackgroundView());
    _backgroundView->setFillColor(GraphViewConstants::sectionHeaderBackgroundColor());
    _backgroundView->setHasStroke(true);
    _backgroundView->setStrokeColor(TaskListViewConstants::separatorColor());
    _backgroundView->setStrokeWidth(1);
    // No material to show through here: the band keeps its fill in both
    // appearances, with the dark "list-background".
    _backgroundView->setHasFill(true);
    addSubview(_backgroundView.get());
    placeBand();
}

void GraphSectionHeaderView::setSticky(bool sticky)
{
    if (sticky == _isSticky)
        return;
    _isSticky = sticky;
    _needsUpdateConstraints = true;
}

void GraphSectionHeaderView::updateConstraints()
{
    _needsUpdateConstraints = false;
    _bandTopConstant = _isSticky ? 1 : 0;
    placeBand();
}

void GraphSectionHeaderView::placeBand()
{
    Kit::Rect b = bounds();
    _backgroundView->setFrame({b.minX() - 1, b.minY() - _bandTopConstant, b.width() + 2, b.height() + _bandTopConstant});
}

void GraphSectionHeaderView::resizeSubviewsWithOldSize(Kit::Size oldSize)
{
    GraphGroupView::resizeSubviewsWithOldSize(oldSize);
    placeBand();
}

Kit::Rect GraphSectionHeaderView::secondaryFrame() const
{
    Kit::Size size = zx_size(Kit::AttributedString(_secondaryText, _secondaryFont));
    Kit::Rect b = bounds();
    return {b.maxX() - TaskListViewConstants::trailingInset - size.width, b.midY() - size.height / 2, size.width,
            size.height};
}

Kit::Rect GraphSectionHeaderView::titleFrame() const
{
    Kit::Rect b = bounds();
    double height = std::ceil(geom_heightForWidth(Kit::AttributedString(u"Mg", _titleFont), 1e6));
    double end = secondaryFrame().minX() - titleToCount;
    return {b.minX() + titleLeading, b.midY() - height / 2, std::max(0.0, end - b.minX() - titleLeading), height};
}

std::u16string GraphSectionHeaderView::displayedTitle() const
{
    double width = titleFrame().width();
    std::lock_guard lock(typesetterLock());
    QFontMetricsF metrics(_titleFont.qFont());
    QString elided = metrics.elidedText(QString::fromStdU16String(_title), Qt::ElideRight, width);
    return elided.toStdU16String();
}

void GraphSectionHeaderView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    Kit::TextAttributes titleLook;
    titleLook.foreground = Kit::SystemColor::label();
    Kit::drawAttributedString(context, Kit::AttributedString(displayedTitle(), _titleFont, titleLook), titleFrame());
    Kit::TextAttributes countLook;
    countLook.foreground = TaskListViewConstants::secondaryTextColor();
    Kit::drawAttributedString(context, Kit::AttributedString(_secondaryText, _secondaryFont, countLook),
                              secondaryFrame());
}
