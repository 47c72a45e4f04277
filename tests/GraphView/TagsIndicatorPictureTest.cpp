// Tags indicators on a task card and on a list-like row, each hovered with
// its dots spread and a name above the item under the pointer, in light and
// dark, into build/pictures/tags-indicator-card-<light|dark>.png and
// tags-indicator-row-<light|dark>.png. Checks that the compact dots are
// drawn in the card and that the name label stands above the hovered dot.
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/TagsIndicator/TagsIndicatorConstants.h"
#include "Controls/TagsIndicator/TagsIndicatorView.h"
#include "Model/Bridging/DelegateFactory.h"
#include "Model/Bridging/LocationFactory.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/ColorsManagerWrapper.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Window.h"
#include "support/AppearanceSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/TagsIndicatorSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using Kit::Rect;
using ZFoundation::adopt;

// Runs each test once per appearance. SetUp puts the desktop into the parameter's appearance,
// tagged() builds the tasks through the facade, and save() writes the window as it stands under a
// name that ends in that appearance.
class TagsIndicatorPicture : public FacadeTest::FacadeFixture, public ::testing::WithParamInterface<Kit::Appearance> {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
        desktop = std::make_unique<KitTest::DesktopAppearance>(GetParam());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the appearance goes first, while the base fixture
        // is still up.
        desktop.reset();
        FacadeTest::FacadeFixture::TearDown();
    }
    // A null person or place leaves the task without a delegate or location. Nothing is committed
    // here, so the caller commits once after building all its tasks.
    TaskWrapper* tagged(ListWrapper* home, const char* title, std::initializer_list<const char16_t*> tags,
                        const char16_t* person, const char16_t* place)
    {
        TaskWrapper* t = task(home, title);
        uint32_t colour = 0;
        for (const char16_t* name : tags) {
            TagWrapper* tag = facade->createNewTag();
            tag->setTitle(name);
            // Colour indexes follow the tag order and start again at 0 with each call, wrapping
            // after 6: five tags get 0, 1, 2, 3 and 4. The test relies on the first tag having
            // colour 0.
            tag->setColor(colour++ % 7);
            t->addTag(tag);
        }
        if (person)
            t->setDelegate(DelegateFactory(facade.get()).createNewDeleagteWithName(person));
        if (place)
            t->setLocation(LocationFactory(facade.get()).createNewLocationWithTitle(place));
        return t;
    }
    void save(Kit::Window* window, const char* what)
    {
        QImage image = window->host()->grab().toImage();
        // mkpath creates missing parent folders too and succeeds when the folder already exists,
        // so both appearances can call it.
        QDir().mkpath(QString::fromStdString(QuilloryTest::buildFolder() + "/pictures"));
        EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/tags-indicator-") + what + "-" +
                                                    KitTest::appearanceName(GetParam())));
    }

    std::unique_ptr<KitTest::DesktopAppearance> desktop;
};

} // namespace

TEST_P(TagsIndicatorPicture, ACardAndARowHoveredWithNames)
{
    // Declared before the window and the views, so it is destroyed after them.
    QuilloryTest::VirtualMainLoop time;
    ListWrapper* home = list("Home");
    TaskWrapper* plain = tagged(home, "Water the plants", {u"Home", u"Weekly"}, nullptr, nullptr);
    TaskWrapper* hovered = tagged(home, "Book a table for Friday",
                                  {u"Errands", u"Family", u"Weekend", u"Food", u"Phone"}, u"Ann Lee", nullptr);
    TaskWrapper* row = tagged(home, "Renew the passport", {u"Travel", u"Papers", u"Urgent"}, u"Bo Chen", u"City hall");
    ASSERT_TRUE(facade->commitChanges());

    auto window = KitTest::shownWindow({100, 100, 620, 190});
    auto canvas = adopt(new BackgroundView({0, 0, 620, 190}));
    // Full opacity keeps whatever lies behind the canvas from blending into the pixels compared
    // below.
    canvas->setFillColor(TaskListViewConstants::backgroundColor().withAlphaComponent(1));
    window->contentView()->addSubview(canvas.get());
    // Holds the references that keep the controllers alive; the raw pointer addCard returns is
    // good only until cards is cleared.
    std::vector<ZFoundation::ObjPtr<GraphVertexViewController>> cards;
    auto addCard = [&](TaskWrapper* shown, Kit::Point at) {
        auto card = adopt(new GraphVertexViewController());
        card->setTask(shown);
        // The given point is the origin of the layout frame, not of the view: the conversion
        // yields the frame the view really needs for that size.
        card->view()->setFrame(
            GraphVertexViewController::viewFrameForLayoutFrame({at, GraphVertexViewController::optimalSize(shown)}));
        canvas->addSubview(card->view());
        cards.push_back(card);
        return card.get();
    };
    addCard(plain, {20, 40});
    GraphVertexViewController* card = addCard(hovered, {320, 40});

    // A list row: the title at the leading edge, the indicator 8 points from the trailing one.
    auto rowView = adopt(new BackgroundView({20, 130, 560, 28}));
    rowView->setFillColor(Kit::SystemColor::controlBackground());
    rowView->setCornerRadius(4);
    auto title = adopt(new ZXLabel({12, 6, 300, 16}));
    title->setText(row->titleForUI());
    title->setFont(Kit::Font::systemFont(13));
    title->setTextColor(Kit::SystemColor::label());
    rowView->addSubview(title.get());
    double w = TagsIndicatorView::maximumWidth();
    // The right edge falls at 560 - 8 = 552 whatever the width w is. Vertically, 8 + 12 + 8 fills
    // the row's height of 28, so the indicator is centred.
    auto rowIndicator = adopt(new TagsIndicatorView({560 - 8 - w, 8, w, 12}));
    rowIndicator->setTask(row);
    rowView->addSubview(rowIndicator.get());
    canvas->addSubview(rowView.get());
    time.run(0.5);

    // The card's compact dots: the first tag's colour near the indicator's right edge.
    TagsIndicatorView* tags = card->tagsView();
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->frame().width(), w);
    QImage compact = window->host()->grab().toImage();
    // A null target view converts to window coordinates, which the pixel lookup below needs.
    Rect firstDot = tags->convertRectToView(tags->renderer()->rectAt(0), nullptr);
    QColor tagColour = Kit::ColorsManagerWrapper::colorForIndex(0)->qColor();
    // Window y grows upwards while image rows count down from the top, hence the flip: a dot
    // centred at y 60 is read in row 190 - 60 - 1 = 129. The 190 must stay equal to the window's
    // height.
    EXPECT_TRUE(KitTest::pixelIs(compact, int(firstDot.midX()), 190 - int(firstDot.midY()) - 1, tagColour, 40))
        << KitTest::describePixel(compact, int(firstDot.midX()), 190 - int(firstDot.midY()) - 1);

    // The first dot stays under the pointer while the others spread to its left.
    KitTest::hoverTagsIndicator(tags, 0);
    tags->overlayView()->setHighlightedIndex(0);
    time.run(0.5);
    ASSERT_TRUE(TagsIndicatorOverlayView::isNameLabelVisible());
    EXPECT_EQ(TagsIndicatorOverlayView::nameLabelText(), u"Errands");
    save(window.get(), "card");
    // The label is queried through the overlay class, not through one indicator, so the card's
    // overlay is dismissed and given time to go before the row's is hovered.
    tags->hideOverlay();
    time.run(0.5);

    // The row has three tags at indexes 0 to 2, so index 3 is the person and the label must read
    // the delegate's name.
    KitTest::hoverTagsIndicator(rowIndicator.get(), 3);
    rowIndicator->overlayView()->setHighlightedIndex(3);
    time.run(0.5);
    EXPECT_EQ(TagsIndicatorOverlayView::nameLabelText(), u"Bo Chen");
    Rect label = TagsIndicatorOverlayView::nameLabelFrame();
    Rect dot = rowIndicator->overlayView()->convertRectToView(rowIndicator->renderer()->rectAt(3), nullptr);
    // With y growing upwards, minY is the label's bottom and maxY the dot's top: the gap between
    // them is exactly 4 points.
    EXPECT_EQ(label.minY(), dot.maxY() + 4);
    save(window.get(), "row");
    rowIndicator->hideOverlay();
    time.run(0.5);
    // Releases the controllers while the canvas and window still exist. Neither card nor tags may
    // be used after this.
    cards.clear();
}

// The last argument names each instance after its appearance; gtest requires such names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Appearances, TagsIndicatorPicture,
                         ::testing::Values(Kit::Appearance::Light, Kit::Appearance::Dark),
                         [](const auto& info) { return std::string(KitTest::appearanceName(info.param)); });
