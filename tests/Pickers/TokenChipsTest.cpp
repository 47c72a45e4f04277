// The chips of a token field: where the flow layout puts them, and how the
// chips view draws, selects and removes them with the mouse and the keys.

#include "Controls/TextualPickerView/PickerTokensView.h"
#include "Controls/TextualPickerView/TextualPickerConstants.h"
#include "support/KitTestSupport.h"
#include "support/PickerTestSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

namespace {

using PickerTest::FixedTokenLayout;
using PickerTest::TokenList;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// One run of the flow layout: the chip sizes going in, and the frames and end position expected to
// come out.
struct FlowCase {
    const char* name;
    double width;
    std::vector<Kit::Size> sizes;
    std::vector<Kit::Rect> frames;
    // Where the next chip would start if it stayed on the line, spacing included: one chip 120
    // wide leaves lastX at 125.
    double lastX, lastY;
    int64_t lastRowIndex;
};

// A list with one chip per size, titled by index.
ObjPtr<TokenList> chipsOfSizes(const std::vector<Kit::Size>& sizes, FixedTokenLayout& layout)
{
    auto list = adopt(new TokenList);
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Titles run a, b, c and so on. They are the keys under which the layout finds the sizes,
        // so they must differ from chip to chip.
        std::u16string title(1, char16_t(u'a' + i));
        list->objects.push_back(PickerTest::token(title.c_str()));
        layout.sizes[title] = sizes[i];
    }
    return list;
}

TEST(TextualPickerLayoutTest, FlowsChipsIntoLinesThatFitTheWidth)
{
    std::vector<Kit::Size> ten(10, Kit::Size{40, 21});
    std::vector<Kit::Rect> tenFrames;
    // Two chips of 40 fit a line of 100, so columns step by 40 + 5 and lines by 21 + 5.
    for (int i = 0; i < 10; ++i)
        tenFrames.push_back({double(i % 2) * 45, double(i / 2) * 26, 40, 21});
    // A chip wraps when its right edge plus the spacing of 5 passes the width, unless it is the
    // first on its line. At x 45 in a width of 100, a chip of 50 reaches exactly 100 and stays,
    // while one of 51 reaches 101 and wraps. Unrounded sizes set the positions: two chips of 40.5
    // end at lastX 91, although their frames are 41 wide.
    const FlowCase cases[] = {
        {"no chips", 100, {}, {}, 0, 0, 0},
        {"three on two lines", 100, {{40, 21}, {40, 21}, {40, 21}}, {{0, 0, 40, 21}, {45, 0, 40, 21}, {0, 26, 40, 21}}, 45, 26, 1},
        {"exactly width less spacing stays", 100, {{40, 21}, {50, 21}}, {{0, 0, 40, 21}, {45, 0, 50, 21}}, 100, 0, 0},
        {"one point wider wraps", 100, {{40, 21}, {51, 21}}, {{0, 0, 40, 21}, {0, 26, 51, 21}}, 56, 26, 1},
        {"a wide first chip keeps line 0", 100, {{120, 21}}, {{0, 0, 120, 21}}, 125, 0, 0},
        {"after a wide first chip the next wraps", 100, {{120, 21}, {40, 21}}, {{0, 0, 120, 21}, {0, 26, 40, 21}}, 45, 26, 1},
        {"a wide chip that starts a line stays on it", 100, {{40, 21}, {130, 21}, {20, 21}},
         {{0, 0, 40, 21}, {0, 26, 130, 21}, {0, 52, 20, 21}}, 25, 52, 2},
        {"the wrap steps by the wrapping chip's height", 60, {{40, 21}, {40, 30}}, {{0, 0, 40, 21}, {0, 35, 40, 30}}, 45, 35, 1},
        {"frames round outward, positions do not", 200, {{40.5, 20.5}, {40.5, 20.5}},
         {{0, 0, 41, 21}, {45, 0, 41, 21}}, 91, 0, 0},
        {"many lines", 100, ten, tenFrames, 90, 104, 4},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        FixedTokenLayout sizes;
        ObjPtr<TokenList> list = chipsOfSizes(c.sizes, sizes);
        auto layout = adopt(new TextualPickerLayout);
        layout->setContainer(list.get());
        layout->setTokenLayout(&sizes);
        layout->layoutTokens(c.width);
        EXPECT_EQ(layout->frames(), c.frames);
        EXPECT_DOUBLE_EQ(layout->lastX(), c.lastX);
        EXPECT_DOUBLE_EQ(layout->lastY(), c.lastY);
        EXPECT_EQ(layout->lastRowIndex(), c.lastRowIndex);
        auto view = adopt(new PickerTokensView(layout.get(), nullptr));
        double rows = double(c.lastRowIndex + 1);
        // The height counts lines of 22 with 5 between them, whatever the chips' own heights: two
        // lines give 49. An empty list still takes one line, as its last row index is 0.
        EXPECT_DOUBLE_EQ(view->intrinsicContentSize().height, rows * 22 + (rows - 1) * 5);
        // Minus one stands for no width of its own, so the owner decides the width.
        EXPECT_EQ(view->intrinsicContentSize().width, -1);
    }
}

TEST(TextualPickerLayoutTest, LaysNothingOutWithoutContainerOrSizesAndHitTestsFrames)
{
    FixedTokenLayout sizes;
    ObjPtr<TokenList> list = TokenList::of({u"a", u"b"});
    auto layout = adopt(new TextualPickerLayout);
    layout->setContainer(list.get());
    // The token layout is still missing here, and the call has to leave the frames empty.
    layout->layoutTokens(100);
    EXPECT_TRUE(layout->frames().empty()) << "no token layout";
    layout->setTokenLayout(&sizes);
    layout->layoutTokens(100);
    ASSERT_EQ(layout->frames().size(), 2u);
    EXPECT_TRUE(layout->containsPoint({0, 0}));
    // The chips span x 0 to 40 and 45 to 85, so 84.5 is just inside the second one. Left and top
    // edges count as inside, the right edge does not.
    EXPECT_TRUE(layout->containsPoint({84.5, 20.5}));
    EXPECT_FALSE(layout->containsPoint({42, 10})) << "between the chips";
    EXPECT_FALSE(layout->containsPoint({40, 10})) << "the right edge is outside";
    layout->setContainer(nullptr);
    // Laying out again after the container is gone must drop the old frames and set the end
    // position back, or hits would still be found on chips that no longer exist.
    layout->layoutTokens(100);
    EXPECT_TRUE(layout->frames().empty());
    EXPECT_EQ(layout->lastX(), 0);
    EXPECT_FALSE(layout->containsPoint({0, 0}));
}

// Logs each callback with the selection as it stands at that moment, so the log shows both the
// order of the calls and whether the index had already changed.
struct TokensViewRecorder : PickerTokensViewDelegate {
    void tokensViewSelectionDidChange() override { log.push_back("selection " + describe()); }
    void tokensViewDidLeave() override { log.push_back("leave " + describe()); }
    std::string describe() const
    {
        auto index = view ? view->selectedItemIndex() : std::nullopt;
        return index ? std::to_string(*index) : "none";
    }
    // Null until the fixture has built the view, because the view takes this recorder in its
    // constructor. Until then the selection reads as "none".
    PickerTokensView* view = nullptr;
    std::vector<std::string> log;
};

// A window with a field view holding the chips view, which shows a, b and c.
class TokensViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = KitTest::shownWindow({100, 100, 300, 120});
        field = adopt(new KitTest::RecordingView("field", {10, 10, 200, 80}, &events, true));
        window->contentView()->addSubview(field.get());
        list = TokenList::of({u"a", u"b", u"c"});
        layout = adopt(new TextualPickerLayout);
        layout->setContainer(list.get());
        layout->setTokenLayout(&sizes);
        // The frames must exist before the tests ask for chip centres.
        layout->layoutTokens(200);
        view = adopt(new PickerTokensView(layout.get(), &recorder));
        recorder.view = view.get();
        view->setFrame({0, 0, 200, 60});
        view->setContainer(list.get());
        view->setRenderer(&renderer);
        field->addSubview(view.get());
    }
    // Layout frames and the view share one coordinate system, so the centre can be clicked as it
    // is. The index must name a chip that has been laid out.
    Kit::Point chipCentre(int i) const
    {
        Kit::Rect f = layout->frames()[size_t(i)];
        return {f.midX(), f.midY()};
    }
    // Goes through the window to the first responder, so it reaches the chips only while they have
    // the keys.
    void key(Qt::Key k) { KitTest::keyClick(window.get(), k); }
    // The field view writes to this through a pointer; being declared first, it outlives the
    // window and the field.
    std::vector<std::string> events;
    ObjPtr<Kit::Window> window;
    ObjPtr<KitTest::RecordingView> field;
    ObjPtr<TokenList> list;
    FixedTokenLayout sizes;
    PickerTest::RecordingRenderer renderer;
    ObjPtr<TextualPickerLayout> layout;
    TokensViewRecorder recorder;
    ObjPtr<PickerTokensView> view;
};

TEST_F(TokensViewFixture, ClickOnAChipSelectsItAndTakesTheKeysBetweenChipsPassesOn)
{
    KitTest::click(view.get(), chipCentre(1));
    EXPECT_EQ(view->selectedItemIndex(), 1);
    EXPECT_EQ(window->firstResponder(), view.get());
    EXPECT_EQ(recorder.log, std::vector<std::string>{"selection 1"});
    // Counts the presses that reached the superview, by the start of the logged line. A press on a
    // chip must not get there.
    auto pressesPassedOn = [&] {
        return std::count_if(events.begin(), events.end(), [](auto& e) { return e.rfind("field mouseDown", 0) == 0; });
    };
    EXPECT_EQ(pressesPassedOn(), 0);
    // x 42 falls in the gap between the first chip, which ends at 40, and the second, which starts
    // at 45.
    KitTest::click(view.get(), {42, 10});
    EXPECT_EQ(view->selectedItemIndex(), 1) << "a click between chips changes nothing";
    EXPECT_EQ(pressesPassedOn(), 1);
}

TEST_F(TokensViewFixture, ArrowsMoveBetweenChipsAndLeaveAfterTheLast)
{
    ASSERT_TRUE(view->selectLastToken());
    EXPECT_EQ(view->selectedItemIndex(), 2);
    // Right on the last chip reports a leave but does not clear the index, hence "leave 2" in the
    // log. The two moves that follow start from there, and the third Left logs nothing.
    key(Qt::Key_Right);
    EXPECT_EQ(view->selectedItemIndex(), 2) << "the selection stays until the view resigns";
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(view->selectedItemIndex(), 0) << "left on the first chip does nothing";
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"selection 2", "leave 2", "selection 1", "selection 0"}));
    recorder.log.clear();
    // Return clears the selection before it leaves, so both entries read "none". With nothing
    // selected the second Return has no change to report and logs the leave alone.
    key(Qt::Key_Return);
    EXPECT_EQ(view->selectedItemIndex(), std::nullopt);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"selection none", "leave none"}));
    recorder.log.clear();
    key(Qt::Key_Return);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"leave none"}) << "Return always leaves";
}

TEST_F(TokensViewFixture, BackspaceRemovesTheSelectedChipAndKeepsTheIndex)
{
    KitTest::click(view.get(), chipCentre(1));
    recorder.log.clear();
    key(Qt::Key_Backspace);
    EXPECT_EQ(list->titles(), (std::vector<std::u16string>{u"a", u"c"}));
    EXPECT_EQ(list->commits, 1);
    EXPECT_EQ(view->selectedItemIndex(), 1) << "the index now names the chip that followed";
    EXPECT_TRUE(recorder.log.empty()) << "neither a selection change nor a leave";
    // The frames still describe three chips after the removal, so the test lays the remaining two
    // out again, as the view's owner would have to.
    layout->layoutTokens(200);
    // Index 1 now names "c", the last chip. With it gone nothing follows at that index, so the
    // view leaves; the index is still 1 when it does, as the log shows.
    key(Qt::Key_Backspace);
    EXPECT_EQ(list->titles(), std::vector<std::u16string>{u"a"});
    EXPECT_EQ(list->commits, 2);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"leave 1"}) << "removing the last chip hands back the keys";
    view->setSelectedItemIndex(std::nullopt);
    key(Qt::Key_Backspace);
    EXPECT_EQ(list->commits, 2) << "nothing selected: nothing removed";
}

TEST_F(TokensViewFixture, SelectionShowsOnlyWhileFocusedAndIsClearedOnResigning)
{
    view->setSelectedItemIndex(0);
    view->setHiddenItemIndex(1);
    // Empties the record, paints the window by grabbing it, and returns what that one painting
    // drew.
    auto drawnNow = [&] {
        renderer.drawn.clear();
        (void)window->host()->grab();
        return renderer.drawn;
    };
    std::vector<PickerTest::DrawnToken> drawn = drawnNow();
    ASSERT_EQ(drawn.size(), 2u) << "the hidden chip is skipped";
    EXPECT_EQ(drawn[0].title, u"a");
    EXPECT_TRUE(drawn[0].selected);
    EXPECT_EQ(drawn[1].title, u"c");
    // Two chips are drawn, but the second still uses frame 2: hiding "b" does not move "c" up.
    EXPECT_EQ(drawn[1].rect, layout->frames()[2]) << "the others keep their places";
    EXPECT_EQ(drawn[1].modal, std::nullopt);

    // Once one token is modal, the other chips are passed false instead of an empty value, so the
    // renderer can tell them from chips drawn with no editor open.
    view->setModalToken(list->objects[2].get());
    drawn = drawnNow();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].modal, false);
    EXPECT_EQ(drawn[1].modal, true);

    view->setModalToken(nullptr);
    window->makeFirstResponder(field.get());
    EXPECT_EQ(view->selectedItemIndex(), std::nullopt) << "resigning clears the selection";

    // Selected while out of the window, so the keys are elsewhere.
    view->removeFromSuperview();
    // Out of the window, selecting cannot take the keys, which gives a selected view without focus
    // once it is put back.
    view->setSelectedItemIndex(0);
    window->makeFirstResponder(nullptr);
    field->addSubview(view.get());
    drawn = drawnNow();
    ASSERT_FALSE(drawn.empty());
    EXPECT_FALSE(drawn[0].selected) << "neither the view nor its superview has the keys";
    // Focus on the superview is enough to show the selection. The index survived because the view
    // itself never had the keys and so did not resign them.
    window->makeFirstResponder(field.get());
    drawn = drawnNow();
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn[0].selected) << "the superview has the keys";
}

} // namespace
