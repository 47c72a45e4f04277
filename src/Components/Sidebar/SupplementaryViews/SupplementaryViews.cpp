// The sidebar's header, footer and gap views.

#include "Components/MainWindow/GlobalConstants.h"
#include "Components/Sidebar/SidebarConstants.h"
#include "Components/Sidebar/SupplementaryViews/SidebarCollectionHeaderView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarInterItemGapView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarPlusButtonFooterView.h"
#include "Model/Bridging/WrapperTexts.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Image.h"

ZF_DEFINE_CLASS(SidebarCollectionHeaderView, Kit::View)
ZF_DEFINE_CLASS(SidebarPlusButtonFooterView, Kit::View)
ZF_DEFINE_CLASS(SidebarInterItemGapView, Kit::View)

using ZFoundation::adopt;

// Defines `reuseIdentifier` for one view class. The name is fetched at the first call and kept in
// a static of that function, so the returned reference stays valid and each class has its own
// string.
#define SIDEBAR_REUSE_IDENTIFIER(X)                                                                                \
    const std::string& X::reuseIdentifier()                                                                         \
    {                                                                                                               \
        static const std::string identifier = X::ownClass().name();                                                \
        return identifier;                                                                                          \
    }
SIDEBAR_REUSE_IDENTIFIER(SidebarCollectionHeaderView)
SIDEBAR_REUSE_IDENTIFIER(SidebarPlusButtonFooterView)
SIDEBAR_REUSE_IDENTIFIER(SidebarInterItemGapView)
#undef SIDEBAR_REUSE_IDENTIFIER

// ---- header

SidebarCollectionHeaderView::SidebarCollectionHeaderView(const Kit::Rect& frame)
    : Kit::View(frame), _label(adopt(new ZXLabel()))
{
    _label->setFont(SidebarConstants::headerFont());
    _label->setTextColor(SidebarConstants::headerTextColor());
    addSubview(_label.get());
    // Places the label at once, so it has a frame before the first layout pass.
    layout();
}

SidebarCollectionHeaderView::~SidebarCollectionHeaderView() = default;

// Uses the bounds because a subview's frame is in its parent's coordinates: a 200 by 28 header
// placed at y = 300 still gives its label a frame starting at 0, if its bounds start there.
void SidebarCollectionHeaderView::layout() { _label->setFrame(bounds()); }

// ---- footer

namespace {
// The system's pressed and disabled effects, as fades of the colour.
Kit::Color pressedTint(const Kit::Color& color) { return color.withAlphaComponent(0.75); }
// Fades further than the pressed tint, 0.45 against 0.75, so the two states can be told apart.
Kit::Color disabledTint(const Kit::Color& color) { return color.withAlphaComponent(0.45); }
} // namespace

// Sets the button's content and its look in the normal, highlighted and inactive states. The
// content comes before the closing `layout()`, which asks the button for its own width.
SidebarPlusButtonFooterView::SidebarPlusButtonFooterView(const Kit::Rect& frame)
    : Kit::View(frame), _button(adopt(new ZXButton()))
{
    _button->setTitle(WrapperTexts::localized("ButtonAddNewList"));
    _button->setImagePosition(ZXButtonImagePosition::left);
    _button->setContentInset({8, 10, 7, 10});
    _button->setImageTextGap(10);
    _button->setTitleFont(Kit::Font::systemFont(14, QFont::Medium), ZXButtonState::normal);
    // The tints of all three states derive from this one colour, so changing it changes them
    // together.
    const Kit::Color& add = GlobalConstants::addButtonColor();
    _button->setTintColor(add, ZXButtonState::normal);
    _button->setTintColor(pressedTint(add), ZXButtonState::highlighted);
    _button->setTintColor(disabledTint(add), ZXButtonState::inactive);
    // The plus is a white shape the button paints in its tint colours; a copy,
    // so the catalogue's image stays as it is for everyone else.
    if (auto plus = Kit::Image::named("button-plus-normal")) {
        // Runs when the catalogue has the image; otherwise no image is set here and the button
        // keeps its title.
        auto shape = Kit::Image::withBitmaps(plus->size(), plus->bitmaps());
        shape->setTemplate(true);
        _button->setImage(shape, ZXButtonState::normal);
    }
    // The title has colours of its own, since the tint set above is for the plus. The inactive
    // title shares the colour of inactive sidebar items.
    _button->setTitleColor(SidebarConstants::footerTitleColor(), ZXButtonState::normal);
    _button->setTitleColor(SidebarConstants::footerTitleHighlightedColor(), ZXButtonState::highlighted);
    _button->setTitleColor(SidebarConstants::itemTextInactiveColor(), ZXButtonState::inactive);
    addSubview(_button.get());
    layout();
}

SidebarPlusButtonFooterView::~SidebarPlusButtonFooterView() = default;

void SidebarPlusButtonFooterView::layout()
{
    // The width is measured, not fixed, because the title is localized. With an intrinsic width of
    // 120, a footer of 240 by 36 gets a button of 120 by 36, and the right half stays outside it.
    _button->setFrame({0, 0, _button->intrinsicContentSize().width, bounds().height()});
}

// ---- gap

void SidebarInterItemGapView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    // The dirty rectangle is ignored and the whole bar is painted each time.
    context.setFillColor(GlobalConstants::selectionNormalColor());
    // With corner radii of 2, a bar 4 points high ends in half circles; a higher one keeps a
    // straight piece between its corners.
    Kit::BezierPath::roundedRect(bounds(), 2, 2).fill(context);
}
