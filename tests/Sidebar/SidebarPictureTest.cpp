// Draws a sidebar of lists (with the add footer), the overview, the smart
// views and tags, with a selected list and a drop gap between two tags, held
// in the fading mask, into
// build/sidebar-light.png and build/sidebar-dark.png; checks that the
// headers, footer and gap indicator stand where the layout put them and that
// the gap bar has the selection colour.

#include "Components/MainWindow/GlobalConstants.h"
#include "Components/Sidebar/SidebarCollectionView.h"
#include "Components/Sidebar/SidebarConstants.h"
#include "Components/Sidebar/SidebarLayout.h"
#include "Components/Sidebar/SupplementaryViews/SidebarCollectionHeaderView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarInterItemGapView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarMaskView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarPlusButtonFooterView.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// One row of the table behind the picture; the two flags answer the layout's questions about gaps
// and the footer.
struct PictureSection {
    const char16_t* title;
    std::vector<const char16_t*> items;
    bool gaps, footer;
};

// The section numbers matter to the test below: it selects in section 0, looks for the only footer
// there, and drops between the two items of section 3.
const std::vector<PictureSection>& pictureSections()
{
    static const std::vector<PictureSection> sections{
        {u"Lists", {u"Inbox", u"Home", u"Work"}, true, true},
        {u"Overview", {u"Actual", u"Complete", u"Overdue"}, false, false},
        {u"Smart", {u"Today", u"Upcoming", u"Anytime", u"Delegated"}, false, false},
        {u"Tags", {u"Errands", u"Garden"}, true, false},
    };
    return sections;
}

// A stand-in for the sidebar item: its title, and the selection fill.
class PictureItemView : public Kit::View {
public:
    PictureItemView() : label(adopt(new ZXLabel())) { addSubview(label.get()); }
    // Set again at each layout, so the title keeps its margins of 10 at the sides and 7 above and
    // below when the item's size changes.
    void layout() override { label->setFrame(bounds().insetBy(10, 7)); }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect&) override
    {
        // An item that is not selected draws no background, which leaves the panel behind it
        // visible.
        if (!selected)
            return;
        context.setFillColor(SidebarConstants::selectionColor());
        Kit::BezierPath::roundedRect(bounds(), SidebarConstants::selectionCornerRadius,
                                     SidebarConstants::selectionCornerRadius)
            .fill(context);
    }
    ObjPtr<ZXLabel> label;
    bool selected = false;
};

class PictureItem : public Kit::CollectionViewItem {
public:
    // The temporary reference ends with this statement, so the view lives on only through the one
    // setView keeps.
    void loadView() override { setView(adopt(new PictureItemView()).get()); }
    // The view draws from its own flag, so the new state is copied there after the base class has
    // taken it, and a redraw is asked for. The cast relies on loadView having installed a
    // PictureItemView.
    void setSelected(bool selected) override
    {
        Kit::CollectionViewItem::setSelected(selected);
        static_cast<PictureItemView*>(view())->selected = selected;
        view()->setNeedsDisplay();
    }
};

// One object plays all three parts. The test passes it only to the collection view, as delegate
// and data source, so the layout's questions reach it by way of the view.
class PictureSidebar : public Kit::CollectionViewDataSource,
                       public Kit::CollectionViewDelegate,
                       public SidebarLayoutDelegate {
public:
    int numberOfSections(Kit::CollectionView&) override { return int(pictureSections().size()); }
    int numberOfItemsInSection(Kit::CollectionView&, int s) override { return int(pictureSections()[s].items.size()); }
    // Font, colour and text are set each time an item is asked for, so nothing depends on what an
    // item showed before.
    ObjPtr<Kit::CollectionViewItem> itemForIndexPath(Kit::CollectionView& view, const Kit::IndexPath& p) override
    {
        auto item = view.makeItem("item", p);
        auto* itemView = static_cast<PictureItemView*>(item->view());
        itemView->label->setFont(Kit::Font::systemFont(14, QFont::Medium));
        itemView->label->setTextColor(SidebarConstants::itemTextColor());
        itemView->label->setText(pictureSections()[p.section].items[p.item]);
        return item;
    }
    // Headers get their section's title. Any other kind falls through to the footer view, which
    // needs no text from here.
    ObjPtr<Kit::View> viewForSupplementaryElement(Kit::CollectionView& view, const std::string& kind,
                                                  const Kit::IndexPath& p) override
    {
        if (kind == Kit::CollectionElementKindSectionHeader) {
            auto header = view.makeSupplementaryView(kind, SidebarCollectionHeaderView::reuseIdentifier(), p);
            static_cast<SidebarCollectionHeaderView*>(header.get())->label()->setText(pictureSections()[p.section].title);
            return header;
        }
        return view.makeSupplementaryView(kind, SidebarPlusButtonFooterView::reuseIdentifier(), p);
    }
    bool showsInterItemGaps(const Kit::CollectionView&, const SidebarLayout&, int s) override
    {
        return pictureSections()[s].gaps;
    }
    bool showsHeader(const Kit::CollectionView&, const SidebarLayout&, int) override { return true; }
    bool showsFooter(const Kit::CollectionView&, const SidebarLayout&, int s) override
    {
        return pictureSections()[s].footer;
    }
    double heightForHeader(const Kit::CollectionView&, const SidebarLayout&, int, double) override
    {
        return SidebarConstants::minimumSupplementaryHeight;
    }
    // The test expects the add button to fill this height.
    double heightForFooter(const Kit::CollectionView&, const SidebarLayout&, int, double) override { return 32; }
    double heightForItem(const Kit::CollectionView&, const SidebarLayout&, const Kit::IndexPath&, double) override
    {
        return SidebarConstants::minimumItemHeight;
    }
};

// The sidebar's dark panel, which its controller's scene draws.
class PictureSidebarPanel : public Kit::View {
public:
    using Kit::View::View;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirty) override
    {
        context.setFillColor(Kit::Color(0.15, 0.16, 0.18, 1));
        context.fillRect(dirty);
    }
};

class SidebarPicture : public ::testing::TestWithParam<Kit::Appearance> {
protected:
    // Made before the test body runs and destroyed after it, so it is in place before the window
    // and its views are created.
    KitTest::DesktopAppearance desktop{GetParam()};
};

TEST_P(SidebarPicture, ListsOverviewSmartViewsAndTagsWithADropGap)
{
    auto window = KitTest::shownWindow({100, 100, 240, 720});
    auto background = adopt(new PictureSidebarPanel(window->contentView()->bounds()));
    window->contentView()->addSubview(background.get());
    // The content starts below the top inset, as under the sidebar's top cell.
    Kit::Rect content = window->contentView()->bounds();
    // The origin stays at the bottom and y runs upwards here, so taking the inset off the height
    // frees the space at the top.
    content.size.height -= SidebarConstants::topInset;
    auto view = adopt(new SidebarCollectionView(content));
    view->setCollectionViewLayout(std::make_unique<SidebarLayout>());
    // The kinds are registered before the data source is set, since the data source makes its
    // items, headers and footers by these names.
    view->registerItemKind("item", [] { return adopt(new PictureItem()); });
    view->registerSupplementaryView(Kit::CollectionElementKindSectionHeader,
                                    SidebarCollectionHeaderView::reuseIdentifier(),
                                    [] { return ObjPtr<Kit::View>(adopt(new SidebarCollectionHeaderView())); });
    view->registerSupplementaryView(Kit::CollectionElementKindSectionFooter,
                                    SidebarPlusButtonFooterView::reuseIdentifier(),
                                    [] { return ObjPtr<Kit::View>(adopt(new SidebarPlusButtonFooterView())); });
    // The data source never asks for this kind by name; the view needs it once a drop target is a
    // gap.
    view->registerSupplementaryView(Kit::CollectionElementKindInterItemGapIndicator,
                                    SidebarInterItemGapView::reuseIdentifier(),
                                    [] { return ObjPtr<Kit::View>(adopt(new SidebarInterItemGapView())); });
    PictureSidebar sidebar;
    view->setDelegate(&sidebar);
    view->setDataSource(&sidebar);
    // The content fades under the mask's bands, as it scrolls in the sidebar.
    auto mask = adopt(new SidebarMaskView(background->bounds()));
    background->addSubview(mask.get());
    // A mask made in code does not fade until it is woken, so without this call the content would
    // show at full strength up to the edges.
    mask->awakeFromNib();
    mask->addSubview(view.get());
    // The layout must have run before the item frames are read below.
    window->layoutIfNeeded();
    // Selects Home, the second list.
    view->selectItemsAtIndexPaths({{0, 1}}, Kit::CollectionViewScrollPosition::None);

    // A drag between the two tags.
    auto* layout = static_cast<SidebarLayout*>(view->collectionViewLayout());
    Kit::Rect secondTag = layout->frameForItem({3, 1});
    // The point is 3 below the top edge of Garden. A gap is 4 high and centred on the boundary
    // between two items, reaching 2 into each, so the point lies 1 below it: near enough to target
    // the gap instead of the item.
    auto target = view->dropTargetAtPoint({120, secondTag.minY() + 3});
    ASSERT_TRUE(target);
    ASSERT_EQ(target->category, Kit::CollectionElementCategory::InterItemGap);
    view->setDropTarget(target);
    // A second pass, as the gap indicator appears only after the drop target is set.
    window->layoutIfNeeded();
    KitTest::settle();

    // Runs over the four sections of the table, each of which shows a header; supplementary views
    // are looked up with item 0 of their section.
    for (int s = 0; s < 4; ++s) {
        Kit::View* header = view->supplementaryViewForElementKind(Kit::CollectionElementKindSectionHeader, {s, 0});
        ASSERT_NE(header, nullptr) << s;
        EXPECT_EQ(header->frame(),
                  layout->supplementaryViewAttributes(Kit::CollectionElementKindSectionHeader, {s, 0})->frame);
    }
    Kit::View* footer = view->supplementaryViewForElementKind(Kit::CollectionElementKindSectionFooter, {0, 0});
    ASSERT_NE(footer, nullptr);
    // The cast holds because the footer kind was registered above with a factory that makes this
    // class.
    auto* button = static_cast<SidebarPlusButtonFooterView*>(footer)->button();
    EXPECT_EQ(button->frame().height(), footer->frame().height());
    EXPECT_GT(button->frame().width(), 40);
    ASSERT_NE(view->gapIndicatorView(), nullptr);
    // The indicator has to cover exactly the gap that the drop target named.
    EXPECT_EQ(view->gapIndicatorView()->frame(), target->frame);

    QImage image = window->host()->grab().toImage();
    // Each appearance gives its own file name, so the second run does not overwrite the first
    // one's picture.
    ASSERT_TRUE(KitTest::savePicture(image, std::string("sidebar-") + KitTest::appearanceName(GetParam())));
    // The image is in device pixels while the views measure in points, so positions must be scaled
    // before a pixel is read.
    double scale = image.devicePixelRatio();
    Kit::Point mid = view->convertPointToView({target->frame.midX(), target->frame.midY()}, nullptr);
    // Window y runs upwards and image rows run downwards, hence the subtraction before scaling.
    // With a content height of 720, a middle at y 200 and a scale of 2, the row is (720 - 200) * 2
    // = 1040.
    int x = int(mid.x * scale), y = int((window->contentView()->bounds().height() - mid.y) * scale);
    // Reads the middle of the bar, away from its edges, where blending with the background could
    // change the colour.
    EXPECT_TRUE(KitTest::pixelIs(image, x, y, GlobalConstants::selectionNormalColor().qColor()))
        << KitTest::describePixel(image, x, y);
    window->orderOut();
}

// Runs the whole picture once for each appearance, with the appearance's name in the test's name.
INSTANTIATE_TEST_SUITE_P(LightAndDark, SidebarPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
