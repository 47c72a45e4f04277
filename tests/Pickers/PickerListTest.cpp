// The collection-view picker: its height between one and twelve rows, the
// highlight and the scrolling that follows it, picking by click, the
// pointer moving the highlight, the placeholder, and a pick in a token
// field flying to its new token.

#include "Controls/PickerControl/PickerContainerMutableInterfaceContainerUIWrapperAdapter.h"
#include "Controls/PickerControl/PickerJumpAnimationController.h"
#include "support/KitTestSupport.h"
#include "support/PickerTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

namespace {

using PickerTest::TitlesPicker;
using PickerTest::TokenList;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Shows pickers over short token lists in a window, under a virtual clock where time matters, and
// reads back geometry, item state and logs. The fixture tests start with show, which builds list,
// window and picker together, except the height test, which makes a picker of its own for each row
// count. The jump tests work without the fixture: first the wobble rule alone, then the flying
// copy, then a token field that starts such a copy when a row is clicked. A row is 21 high and the
// gap between rows 5, which the expected heights rest on.
ObjPtr<TokenList> numbered(int n)
{
    auto list = adopt(new TokenList);
    for (int i = 0; i < n; ++i) {
        // The letters run from A, so index 1 is "item B", the title the click test expects.
        std::u16string title = u"item " + std::u16string(1, char16_t(u'A' + i));
        list->objects.push_back(PickerTest::token(title.c_str()));
    }
    return list;
}

struct ListRecorder : PickerViewControllerDelegate {
    void pickerWillCommitPick(ZFoundation::Object* picked, PickerViewController&, const Kit::Rect& r) override
    {
        log.push_back("will " + title(picked));
        rect = r;
    }
    void pickerDidCommitPick(ZFoundation::Object* picked, PickerViewController&, const Kit::Rect&) override
    {
        log.push_back("did " + title(picked));
    }
    void pickerSelectionDidChange(PickerViewController&) override {}
    void pickerContainerDidChange(PickerViewController&) override {}
    static std::string title(ZFoundation::Object* o)
    {
        std::u16string t = tokenTitleOf(o).value_or(u"?");
        return std::string(t.begin(), t.end());
    }
    std::vector<std::string> log;
    Kit::Rect rect;
};

class PickerListFixture : public ::testing::Test {
protected:
    // The order matters: the container gives the rows, the rows the intrinsic height, and the
    // frame takes that height before the view enters the window. Tiling comes last, once the
    // layout is settled.
    void show(int rows)
    {
        list = numbered(rows);
        window = KitTest::shownWindow({100, 100, 300, 320});
        picker = adopt(new TitlesPicker);
        picker->setDelegate(&recorder);
        picker->setContainer(list.get());
        picker->view()->setFrame({20, 20, 220, picker->view()->intrinsicContentSize().height});
        window->contentView()->addSubview(picker->view());
        window->layoutIfNeeded();
        picker->collectionView()->tile();
    }
    Kit::Point rowCentre(int i)
    {
        Kit::Rect f = picker->collectionView()->frameForItemAtIndexPath({0, i});
        return {f.midX(), f.midY()};
    }

    QuilloryTest::VirtualMainLoop clock;
    ObjPtr<TokenList> list;
    ObjPtr<Kit::Window> window;
    ObjPtr<TitlesPicker> picker;
    ListRecorder recorder;
};

// Heights are rows times 21 plus the gaps of 5 between them: 3 rows give 63 + 10 = 73. The cap is
// 12 * 21 = 252 without gaps, so nine rows, at 229, are the last to fit; ten would need 255. No
// rows still take the height of one, for the placeholder.
TEST_F(PickerListFixture, TheListIsBetweenOneAndTwelveRowsHigh)
{
    struct Case {
        int rows;
        double height;
        bool placeholder;
    } cases[] = {{0, 21, true}, {1, 21, false}, {3, 73, false}, {9, 9 * 21 + 8 * 5, false}, {20, 252, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        auto rows = numbered(c.rows);
        auto p = adopt(new TitlesPicker);
        p->setContainer(rows.get());
        (void)p->view();
        clock.run(0.3);
        EXPECT_DOUBLE_EQ(p->listHeight(), c.height);
        // The view adds 8 to its list, so 3 rows make it 73 + 8 = 81 high.
        EXPECT_DOUBLE_EQ(p->view()->intrinsicContentSize().height, c.height + 8);
        EXPECT_EQ(p->labelPlaceholder()->isHidden(), !c.placeholder) << "the placeholder shows only when empty";
    }
}

TEST_F(PickerListFixture, TheListGrowsAndShrinksWithItsContainer)
{
    show(1);
    EXPECT_DOUBLE_EQ(picker->listHeight(), 21);
    for (int i = 0; i < 3; ++i)
        list->objects.push_back(PickerTest::token(u"more"));
    list->commit();
    EXPECT_DOUBLE_EQ(picker->listHeight(), 4 * 21 + 3 * 5) << "a full reload sets the height at once";
    EXPECT_EQ(picker->collectionView()->numberOfItemsInSection(0), 4);
    list->objects.clear();
    list->commit();
    EXPECT_DOUBLE_EQ(picker->listHeight(), 21);
    EXPECT_FALSE(picker->labelPlaceholder()->isHidden());
    EXPECT_EQ(picker->selectedSuggestionIndex(), std::nullopt);
}

TEST_F(PickerListFixture, TheHighlightFollowsTheSelectionAndScrollsIntoSight)
{
    show(20);
    EXPECT_EQ(picker->highlightedItemIndexPath(), std::nullopt);
    // Row 15 ends 15 * 26 + 21 = 411 below the top of row 0, past the 252 on show, so selecting it
    // has to scroll.
    picker->setSelectedSuggestionIndex(15);
    EXPECT_EQ(picker->highlightedItemIndexPath(), (Kit::IndexPath{0, 15}));
    Kit::Rect visible = picker->collectionView()->visibleRect();
    Kit::Rect row15 = picker->collectionView()->frameForItemAtIndexPath({0, 15});
    EXPECT_DOUBLE_EQ(visible.maxY(), row15.maxY()) << "a row below the list comes to its bottom edge";
    picker->collectionView()->tile();
    auto* item = dynamic_cast<PickerCollectionViewItem*>(picker->collectionView()->itemAtIndexPath({0, 15}));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isHighlighted());

    picker->setSelectedSuggestionIndex(2);
    visible = picker->collectionView()->visibleRect();
    EXPECT_DOUBLE_EQ(visible.minY(), picker->collectionView()->frameForItemAtIndexPath({0, 2}).minY())
        << "a row above comes to the top edge";
    // The item may be serving another row by now, so a highlight on it is wrong only while it
    // still stands for row 15.
    EXPECT_FALSE(item->isHighlighted() && item->indexPath() == (Kit::IndexPath{0, 15}));
    // Row 4 ends 2 * 26 + 21 = 73 below the top of row 2, well inside the visible 252.
    picker->setSelectedSuggestionIndex(4);
    EXPECT_DOUBLE_EQ(picker->collectionView()->visibleRect().minY(), visible.minY()) << "a row in sight does not scroll";

    picker->setSelectedSuggestionIndex(std::nullopt);
    EXPECT_EQ(picker->highlightedItemIndexPath(), (Kit::IndexPath{0, 4})) << "the highlight stays without a selection";
    // The same step to no selection is now taken with leaves set; selecting row 1 first gives it a
    // highlight to clear.
    picker->leaves = true;
    picker->setSelectedSuggestionIndex(1);
    picker->setSelectedSuggestionIndex(std::nullopt);
    EXPECT_EQ(picker->highlightedItemIndexPath(), std::nullopt) << "unless suggestions may stay unselected";
}

TEST_F(PickerListFixture, AClickPicksHidesTheRowAndClearsTheSelection)
{
    show(3);
    // Selected beforehand, so the missing selection after the click shows that the pick cleared
    // it.
    picker->setSelectedSuggestionIndex(1);
    KitTest::click(picker->collectionView(), rowCentre(1));
    EXPECT_EQ(picker->log, (std::vector<std::string>{"pick", "commit"}));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"will item B", "did item B"}));
    Kit::Rect expected = window->convertRectToScreen(picker->collectionView()->convertRectToView(
        picker->collectionView()->frameForItemAtIndexPath({0, 1}), nullptr));
    EXPECT_EQ(recorder.rect, expected) << "the row's rectangle on screen";
    auto* item = dynamic_cast<PickerCollectionViewItem*>(picker->collectionView()->itemAtIndexPath({0, 1}));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isHidden());
    EXPECT_EQ(picker->selectedSuggestionIndex(), std::nullopt);
    EXPECT_EQ(picker->highlightedItemIndexPath(), (Kit::IndexPath{0, 1}));
    EXPECT_TRUE(picker->collectionView()->selectionIndexPaths().empty());

    // Called by hand here. The pick left the item hidden, and a row that got it next would stay
    // invisible if this did not reset it.
    item->prepareForReuse();
    EXPECT_FALSE(item->isHidden()) << "a reused row keeps no state";
    EXPECT_FALSE(item->isHighlighted());
}

TEST_F(PickerListFixture, ThePointerMovesTheHighlight)
{
    show(3);
    auto* list = picker->collectionView();
    list->setMouseOverItemIndexPath(Kit::IndexPath{0, 2});
    EXPECT_EQ(picker->selectedSuggestionIndex(), 2);
    EXPECT_EQ(picker->highlightedItemIndexPath(), (Kit::IndexPath{0, 2}));
    list->setMouseOverItemIndexPath(std::nullopt);
    EXPECT_EQ(picker->selectedSuggestionIndex(), 2) << "leaving keeps the last row";
    picker->leaves = true;
    list->setMouseOverItemIndexPath(Kit::IndexPath{0, 0});
    list->setMouseOverItemIndexPath(std::nullopt);
    EXPECT_EQ(picker->selectedSuggestionIndex(), std::nullopt);
}

// The distance runs from the row's middle, 200 + 10.5 = 210.5, to the target's y: 283.5 is 73 away
// and wobbles, 283.4 is 72.9 away and does not, and 137.5 is 73 away on the other side. The sign
// goes by the side: an x of 20, left of the row's 100, gives 0.08, and 120 or 220 gives -0.08.
TEST(PickerJumpTest, FarMovesWobbleTowardsTheirDirection)
{
    struct Case {
        Kit::Rect from, to;
        double angle;
    } cases[] = {
        {{100, 200, 80, 21}, {20, 300, 40, 21}, 0.08},   // up and left, far
        {{100, 200, 80, 21}, {220, 300, 40, 21}, -0.08}, // up and right
        {{100, 200, 80, 21}, {120, 283.5, 40, 21}, -0.08}, // exactly 73 from the row's middle
        {{100, 200, 80, 21}, {20, 283.4, 40, 21}, 0},    // just short of it
        {{100, 200, 80, 21}, {20, 137.5, 40, 21}, 0.08}, // far below
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PickerJumpAnimationController::wobbleFor(c.from, c.to), c.angle);
}

struct FinishCounter : PickerJumpAnimationControllerDelegate {
    void pickerJumpAnimationDidFinish(PickerJumpAnimationController*) override { ++finished; }
    int finished = 0;
};

TEST(PickerJumpTest, TheCopyFliesThenGoes)
{
    QuilloryTest::VirtualMainLoop clock;
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 400, 300});
    auto picker = adopt(new TitlesPicker);
    auto token = PickerTest::token(u"home");
    FinishCounter counter;
    // The controller takes screen rectangles while its layer's frame is read in window
    // coordinates, which is why 50, 50 comes back below.
    Kit::Rect from = window->convertRectToScreen({50, 50, 120, 21});
    Kit::Rect to = window->convertRectToScreen({200, 250, 50, 21});
    auto jump = adopt(new PickerJumpAnimationController(token.get(), picker.get(), &counter, from, window.get()));
    ASSERT_TRUE(jump->layer()->isVisible());
    ASSERT_NE(jump->viewController(), nullptr);
    EXPECT_EQ(jump->layer()->frame(), (Kit::Rect{50, 50, 120, 21}));
    jump->setTo(to);
    // Together the rectangles span x 50 to 250 and y 50 to 271; 10 on each side gives origin 40
    // and size 220 by 241.
    EXPECT_EQ(jump->layer()->frame(), (Kit::Rect{40, 40, 220, 241})) << "both rectangles and 10 around";
    Kit::View* row = jump->viewController()->view();
    // The layer's origin moved by 10, so the row has to shift within it by as much to keep its
    // place in the window.
    EXPECT_EQ(row->convertRectToView(row->bounds(), nullptr), (Kit::Rect{50, 50, 120, 21})) << "the row stays put";
    jump->run();
    clock.run(0.2);
    Kit::Rect midway = row->convertRectToView(row->bounds(), nullptr);
    EXPECT_GT(midway.minX(), 50);
    EXPECT_LT(midway.minX(), 200);
    EXPECT_EQ(counter.finished, 0);
    clock.run(0.3);
    EXPECT_EQ(counter.finished, 1);
    EXPECT_FALSE(jump->layer()->isVisible());

    // The delegate gone: the layer still goes.
    auto orphan = adopt(new PickerJumpAnimationController(token.get(), picker.get(), nullptr, from, window.get()));
    orphan->setTo(to);
    orphan->run();
    clock.run(0.5);
    EXPECT_FALSE(orphan->layer()->isVisible());
}

TEST(PickerJumpTest, APickInTheFieldHidesTheNewTokenUntilTheCopyArrives)
{
    QuilloryTest::VirtualMainLoop clock;
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 400, 300});
    auto chips = TokenList::of({u"work"});
    auto suggestions = TokenList::of({u"home", u"holiday"});
    PickerTest::FixedTokenLayout sizes;
    auto field = adopt(new PickerTest::TestTokenField({20, 250, 240, 22}));
    field->tokensLayout()->setTokenLayout(&sizes);
    field->suggestions = suggestions.get();
    field->setContainer(chips.get());
    window->contentView()->addSubview(field.get());
    window->makeFirstResponder(field->textView());
    QTest::keyClicks(field->textView()->editor(), "ho");
    clock.run(0.3);
    ASSERT_TRUE(field->isPickerShown());
    clock.run(1.0);
    TitlesPicker* picker = field->picker();
    picker->collectionView()->tile();
    Kit::Rect row = picker->collectionView()->frameForItemAtIndexPath({0, 1});
    KitTest::click(picker->collectionView(), {row.midX(), row.midY()});
    // The chip joins the container at once; only its drawing waits, hidden at index 1 after "work"
    // until the copy lands.
    EXPECT_EQ(chips->titles(), (std::vector<std::u16string>{u"work", u"holiday"}));
    EXPECT_EQ(field->tokensView()->hiddenItemIndex(), 1) << "hidden while its copy flies";
    ASSERT_EQ(field->jumpAnimations().size(), 1u);
    EXPECT_EQ(field->text(), u"");
    clock.run(0.5);
    EXPECT_TRUE(field->jumpAnimations().empty());
    EXPECT_EQ(field->tokensView()->hiddenItemIndex(), std::nullopt);
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), 1) << "the new token is selected";
    EXPECT_FALSE(field->isPickerShown());

    // A pick the chips do not take leaves no copy on screen.
    picker->chips = nullptr;
    auto stranger = PickerTest::token(u"elsewhere");
    // The delegate calls are made by hand: the first starts a copy, and the second, finding no new
    // token to fly to, removes it without any time passing.
    field->pickerWillCommitPick(stranger.get(), *picker, {10, 10, 50, 21});
    ASSERT_EQ(field->jumpAnimations().size(), 1u);
    // A reference of its own keeps the animation readable after the field has dropped it from its
    // list.
    ObjPtr<PickerJumpAnimationController> jump = field->jumpAnimations()[0];
    field->pickerDidCommitPick(stranger.get(), *picker, {10, 10, 50, 21});
    EXPECT_FALSE(jump->layer()->isVisible());
    EXPECT_TRUE(field->jumpAnimations().empty());
    // Takes the field out of the window while the layout, chips and suggestions it uses still
    // exist; the window was declared before them and is destroyed after them.
    field->removeFromSuperview();
}

} // namespace
