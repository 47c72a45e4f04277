// Draws the task cards in every look, with long and empty titles, under a
// section header, into build/graph-cards-<light|dark>-<1x|2x>.png, to look at.
#include "Components/GraphView/GraphSectionHeaderView.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Puts eleven task cards in two columns under a section header, forces them into their looks
// without a graph canvas, and renders the whole to an image for one pair of appearance and scale.
// The desktop appearance is set before the views are made and restored after the cards are
// released. Cards are kept in the order they are added, which lets the first one serve as the
// one-line card the long title is measured against. Besides saving the picture, the test checks
// its width, the hover button and the room the long title takes.
struct CardPictureCase {
    Kit::Appearance appearance;
    double scale;
};

class CardPicture : public FacadeTest::FacadeFixture, public ::testing::WithParamInterface<CardPictureCase> {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
        // Held for the length of the test, since the views are made and drawn under it.
        desktop = std::make_unique<KitTest::DesktopAppearance>(GetParam().appearance);
    }
    void TearDown() override
    {
        // The cards show tasks of the fixture's model, so they are released before the model is
        // torn down.
        cards.clear();
        desktop.reset();
        FacadeTest::FacadeFixture::TearDown();
    }
    GraphVertexViewController* addCard(Kit::View* canvas, TaskWrapper* shown, Kit::Point at)
    {
        // The vector keeps the controller alive; the returned pointer is borrowed and good until
        // TearDown clears the vector.
        auto card = ZFoundation::adopt(new GraphVertexViewController());
        card->setTask(shown);
        Kit::Size size = GraphVertexViewController::optimalSize(shown);
        // The point given is the corner of the card's layout box, which is turned into the frame
        // of the view that holds the card.
        card->view()->setFrame(GraphVertexViewController::viewFrameForLayoutFrame({at, size}));
        canvas->addSubview(card->view());
        cards.push_back(card);
        return card.get();
    }

    std::unique_ptr<KitTest::DesktopAppearance> desktop;
    std::vector<ZFoundation::ObjPtr<GraphVertexViewController>> cards;
};

std::string cardPictureName(const ::testing::TestParamInfo<CardPictureCase>& info)
{
    // Serves both as the test's name suffix, where gtest takes only letters, digits and
    // underscores, and as the end of the picture's file name. A scale above 1 is named 2x.
    return std::string(KitTest::appearanceName(info.param.appearance)) + (info.param.scale > 1 ? "2x" : "1x");
}

} // namespace

TEST_P(CardPicture, EveryLookLongTitlesAndAHeader)
{
    // Made before the hover begins, so that the fade runs on virtual time and ends without a real
    // wait.
    QuilloryTest::VirtualMainLoop time;
    ListWrapper* home = list("Home");
    auto made = [&](const char* title, bool complete = false) {
        TaskWrapper* t = task(home, title);
        t->setComplete(complete);
        return t;
    };
    TaskWrapper* normal = made("Water the plants");
    TaskWrapper* hovered = made("Book a table for Friday");
    TaskWrapper* selected = made("Pay the electricity bill");
    TaskWrapper* semi = made("Find the invoice");
    TaskWrapper* target = made("Call the bank");
    TaskWrapper* dragged = made("Being dragged");
    TaskWrapper* complete = made("Return the library books", true);
    TaskWrapper* overdue = made("Renew the passport");
    overdue->setHasDueDate(true);
    // Counted back from the current time, 3 * 86400 seconds or three days, so the task is overdue
    // on whatever day the test runs.
    overdue->setDueDate(double(std::time(nullptr)) - 978307200.0 - 3 * 86400);
    TaskWrapper* longTitle = made("Write the quarterly report and send it to every member of the board before the "
                                  "meeting on Friday");
    // Has no space to wrap at, unlike the long title above.
    TaskWrapper* longWord = made("Antidisestablishmentarianismsupercalifragilistic");
    TaskWrapper* untitled = made("");
    facade->commitChanges();

    auto canvas = ZFoundation::adopt(new BackgroundView({0, 0, 640, 600}));
    // Full alpha keeps the picture's ground opaque.
    canvas->setFillColor(TaskListViewConstants::backgroundColor().withAlphaComponent(1));
    auto header = ZFoundation::adopt(new GraphSectionHeaderView(u"Home", 11, nullptr));
    header->setFrame({0, 0, 640, 62});
    canvas->addSubview(header.get());

    // Rows start at y 80, below the 62 high header, and follow every 70, which gives 80, 150, 220,
    // 290 and 360.
    double left = 20, right = 340, y = 80;
    addCard(canvas.get(), normal, {left, y});
    GraphVertexViewController* hover = addCard(canvas.get(), hovered, {right, y});
    // Calls the handler directly; no pointer is moved. It starts a fade that needs the clock run
    // below.
    hover->mouseDidEnter();
    y += 70;
    addCard(canvas.get(), selected, {left, y})->setSelected(true);
    GraphVertexViewController* semiCard = addCard(canvas.get(), semi, {right, y});
    // The state is set on the card view by hand, as no canvas is there to do it, and the
    // appearance is refreshed after it.
    semiCard->cardView()->setState(GenericGraphVertexView::State::semiselected);
    semiCard->cardView()->updateAppearance();
    y += 70;
    GraphVertexViewController* targetCard = addCard(canvas.get(), target, {left, y});
    targetCard->cardView()->setState(GenericGraphVertexView::State::linkingTarget);
    targetCard->cardView()->updateAppearance();
    GraphVertexViewController* dragCard = addCard(canvas.get(), dragged, {right, y});
    dragCard->setDraggingSource(true);
    dragCard->updateDraggingSourceAppearance();
    y += 70;
    addCard(canvas.get(), complete, {left, y});
    addCard(canvas.get(), overdue, {right, y});
    y += 70;
    // Placed last in the left column, so that the taller card has nothing below it to cover.
    GraphVertexViewController* longCard = addCard(canvas.get(), longTitle, {left, y});
    addCard(canvas.get(), longWord, {right, y});
    addCard(canvas.get(), untitled, {right, y + 90});
    time.run(0.5); // the hover fade
    EXPECT_EQ(hover->buttonAdd()->alphaValue(), 1);

    // Drawn only after the fade is over, or the add button would be caught half shown. At scale 2
    // the 640 wide canvas gives 1280 pixels.
    QImage image = Kit::renderView(canvas.get(), GetParam().scale);
    EXPECT_EQ(image.width(), int(640 * GetParam().scale));
    EXPECT_TRUE(KitTest::savePicture(image, "graph-cards-" + cardPictureName({GetParam(), 0})));

    // The long title's card is taller than one line's and its text stays
    // inside the card box.
    EXPECT_GT(longCard->view()->frame().height(), cards[0]->view()->frame().height() + 30);
    Kit::Rect title = longCard->titleLabel()->frame();
    // The text must end at least 28 above the view's lower edge, 13 + 16 less 1 of slack: in a
    // view 120 high, at 92 or higher up.
    EXPECT_LE(title.maxY(), longCard->view()->bounds().height() - 13 - 16 + 1);
}

INSTANTIATE_TEST_SUITE_P(LooksAndScales, CardPicture,
                         ::testing::Values(CardPictureCase{Kit::Appearance::Light, 1},
                                           CardPictureCase{Kit::Appearance::Dark, 1},
                                           CardPictureCase{Kit::Appearance::Light, 2},
                                           CardPictureCase{Kit::Appearance::Dark, 2}),
                         cardPictureName);
