// The token field over a task's real tags: typing, the delayed query and
// inline completion, Return and leaving the field, the keys at the start of
// the text, the length limit, and the field's geometry and accessibility.

#include "Controls/PickerControl/PickerContainerMutableInterfaceContainerUIWrapperAdapter.h"
#include "Foundation/String.h"
#include "Model/Bridging/TagWrapper.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Core/UnicodeText.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PickerTestSupport.h"
#include "support/RecordingView.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include <cmath>

namespace {

using PickerTest::TestTokenField;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// The task's tags as chips: picks and typed titles assign tags, a typed new
// title makes one; every commit is counted.
class AssignedTags : public PickerContainerMutableInterfaceContainerUIWrapperAdapter {
public:
    // The task and the facade are kept as plain pointers and must outlive this container.
    AssignedTags(TaskWrapper* task, MainDataProvider* facade)
        : PickerContainerMutableInterfaceContainerUIWrapperAdapter(task->detachAssignedTagsContainerForUI().get()),
          _task(task),
          _facade(facade)
    {
    }
    // Assigns an existing tag and answers that same tag. Anything that is not a tag is refused
    // with an empty pointer. Nothing is saved here; that waits for commit().
    ObjPtr<ZFoundation::Object> addObject(ZFoundation::Object* object) override
    {
        auto* tag = dynamic_cast<TagWrapper*>(object);
        if (!tag)
            return {};
        _task->addTag(tag);
        return ObjPtr<ZFoundation::Object>(tag);
    }
    ObjPtr<ZFoundation::Object> addObjectWithTitle(const std::u16string& title) override
    {
        // Recorded before the duplicate check, so a refused title is listed too. An empty list
        // therefore proves that no title was offered at all, which the tests below rely on.
        titles.push_back(title);
        auto text = adopt(new ZFoundation::String(title));
        // A title that a tag already has assigns nothing and answers an empty pointer; the
        // existing tag is not looked up.
        if (_facade->hasTagWithTitle(text.get()))
            return {};
        TagWrapper* tag = _facade->createNewTag();
        tag->setTitle(title);
        _task->addTag(tag);
        return ObjPtr<ZFoundation::Object>(tag);
    }
    void removeObject(ZFoundation::Object* object) override
    {
        if (auto* tag = dynamic_cast<TagWrapper*>(object))
            _task->removeTag(tag);
    }
    void commit() override
    {
        // Counted before saving and whatever commitChanges() answers, so the number tells how
        // often the field asked, not how often saving worked.
        ++commits;
        _facade->commitChanges();
    }
    std::vector<std::u16string> titles;
    int commits = 0;

private:
    TaskWrapper* _task;
    MainDataProvider* _facade;
};

// Joins the titles in container order, so tags "one" and "two" give "one,two" and an empty
// container gives an empty string. An object without a title shows as "?".
std::u16string chipTitles(PickerContainerInterface* chips)
{
    std::u16string out;
    for (uint64_t i = 0; i < chips->objectsCount(); ++i)
        out += (i ? u"," : u"") + tokenTitleOf(chips->objectAtIndex(i).get()).value_or(u"?");
    return out;
}

// A window with a focused token field over one task's assigned tags, fed with suggestions from the
// tags not assigned to it, and a second view that can take the focus away.
class TokenFieldFixture : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        edited = task(list("Home"), "edited");
        // None of these is assigned to the task, so all three can be suggested. Two begin with "w"
        // and one with "wo", which gives the typing tests their counts of two and one.
        for (const char16_t* title : {u"work", u"weekend", u"home"}) {
            TagWrapper* t = facade->createNewTag();
            t->setTitle(title);
        }
        ASSERT_TRUE(facade->commitChanges());
        window = KitTest::shownWindow({100, 100, 400, 300});
        // The containers are taken after the commit, when the new tags are already saved.
        chips = adopt(new AssignedTags(edited, facade.get()));
        suggestions = adopt(new PickerContainerMutableInterfaceContainerUIWrapperAdapter(
            edited->detachNotAssignedTagsContainerForUI().get()));
        field = adopt(new TestTokenField({20, 200, 240, 22}));
        field->suggestions = suggestions.get();
        field->setContainer(chips.get());
        window->contentView()->addSubview(field.get());
        other = adopt(new KitTest::RecordingView("other", {20, 20, 100, 20}, nullptr));
        window->contentView()->addSubview(other.get());
        window->makeFirstResponder(field->textView());
    }
    // The field goes before the base fixture is torn down, because its chips reach the task and
    // the facade through plain pointers.
    void TearDown() override
    {
        field->removeFromSuperview();
        field = nullptr;
        FacadeFixture::TearDown();
    }
    // Keys go straight to the Qt editor inside the text view, wherever the window's focus is. A
    // key meant for a selected chip has to be sent to the window instead.
    void type(const char* text) { QTest::keyClicks(field->textView()->editor(), text); }
    void key(Qt::Key k) { QTest::keyClick(field->textView()->editor(), k); }
    // The range counts UTF-16 units of the whole text, completion included: in "work" completed
    // from "wo" it is {2, 2}, which gives "rk".
    std::u16string selectedText() const
    {
        Kit::TextRange r = field->textView()->selectedRange();
        return field->text().substr(r.location, r.length);
    }

    // Declared before the window and the field, so virtual time is in place before SetUp makes
    // them and is destroyed after them.
    QuilloryTest::VirtualMainLoop clock;
    TaskWrapper* edited = nullptr;
    ObjPtr<Kit::Window> window;
    ObjPtr<AssignedTags> chips;
    ObjPtr<PickerContainerMutableInterfaceContainerUIWrapperAdapter> suggestions;
    ObjPtr<TestTokenField> field;
    ObjPtr<KitTest::RecordingView> other;
};

TEST_F(TokenFieldFixture, TypingQueriesAfterTheDelayAndCompletesTheHighlightedSuggestion)
{
    type("w");
    // Together with the 0.02 s below this brackets the delay: at 0.29 s nothing has happened, at
    // 0.31 s the query has run.
    clock.run(0.29);
    EXPECT_FALSE(field->isPickerShown()) << "the query waits 0.3 s after typing";
    EXPECT_EQ(field->text(), u"w");
    clock.run(0.02);
    EXPECT_TRUE(field->isPickerShown());
    EXPECT_EQ(suggestions->objectsCount(), 2u);
    // Read from the container, so the test does not depend on which of the two "w" tags comes
    // first. With "weekend" first, the selected part would be "eekend".
    std::u16string first = tokenTitleOf(suggestions->objectAtIndex(0).get()).value_or(u"?");
    EXPECT_EQ(field->text(), first) << "the first suggestion";
    EXPECT_EQ(selectedText(), first.substr(1)) << "the part not typed is selected";
    EXPECT_EQ(field->typedText(), u"w");

    // The completion is selected, so the new letter replaces it and follows the typed "w". The
    // query delay then starts again for "wo".
    type("o");
    EXPECT_EQ(field->text(), u"wo") << "a keystroke replaces the completion";
    clock.run(0.3);
    EXPECT_EQ(field->text(), u"work");
    EXPECT_EQ(selectedText(), u"rk");

    key(Qt::Key_Down);
    EXPECT_EQ(field->picker()->selectedSuggestionIndex(), 0) << "one suggestion: down keeps it";
    // Return takes the highlighted suggestion through addObject(), which leaves the list of typed
    // titles empty.
    key(Qt::Key_Return);
    EXPECT_EQ(chipTitles(chips.get()), u"work");
    EXPECT_EQ(chips->commits, 1);
    EXPECT_TRUE(chips->titles.empty()) << "the suggestion was added, not a new title";
    EXPECT_EQ(field->text(), u"");
    // Waits out the query delay, so a query started by the text changing would have run by now and
    // could have reopened the picker.
    clock.run(0.3);
    EXPECT_FALSE(field->isPickerShown());
}

TEST_F(TokenFieldFixture, DeletingOnlyRequeriesAndEscapeLeavesWhatWasTyped)
{
    type("wo");
    clock.run(0.3);
    ASSERT_EQ(field->text(), u"work");
    // Only "rk" is selected, so this one key removes the completion and leaves the two typed
    // letters.
    key(Qt::Key_Backspace);
    EXPECT_EQ(field->text(), u"wo") << "Backspace removes the completion";
    clock.run(0.25);
    EXPECT_EQ(field->text(), u"wo") << "a deletion queries without completing";
    EXPECT_TRUE(field->isPickerShown()) << "a shown picker stays";

    type("r");
    clock.run(0.3);
    ASSERT_EQ(field->text(), u"work");
    // The text is "wor" with "k" completed after it; Escape takes away the "k" only. The wait that
    // follows is longer than the query delay, so it also shows that the picker does not come back.
    key(Qt::Key_Escape);
    clock.run(0.5);
    EXPECT_FALSE(field->isPickerShown());
    EXPECT_EQ(field->text(), u"wor") << "the inline completion goes with the picker";
}

TEST_F(TokenFieldFixture, ReturnOnNewTextMakesASelectedTokenAndOpensItsEditor)
{
    // No tag has this title, and Return comes before the query delay has passed, so the text takes
    // the path of a new title.
    type("garden");
    key(Qt::Key_Return);
    EXPECT_EQ(chipTitles(chips.get()), u"garden");
    EXPECT_EQ(chips->commits, 1);
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), 0);
    EXPECT_EQ(window->firstResponder(), field->tokensView());
    EXPECT_EQ(field->editorOpenings, 0);
    // The editor opens from the main loop, not inside the key press: the count is still 0 right
    // after Return and becomes 1 once the loop runs.
    clock.run(0.01);
    EXPECT_EQ(field->editorOpenings, 1) << "the new token's editor opens while the field is edited";
}

TEST_F(TokenFieldFixture, EmptyOrBlankTextCommitsNothing)
{
    // Covers two cases: Return with no text, then Return with three spaces, which are trimmed to
    // nothing. Neither reaches addObjectWithTitle(), since that would have recorded even a refused
    // title.
    key(Qt::Key_Return);
    type("   ");
    key(Qt::Key_Return);
    EXPECT_EQ(chips->commits, 0);
    EXPECT_TRUE(chips->titles.empty()) << "blank text makes no object";
    EXPECT_EQ(field->text(), u"") << "the blank text is cleared";
}

TEST_F(TokenFieldFixture, LeavingTheFieldTurnsHalfTypedTextIntoAToken)
{
    type("errands");
    // Moving the focus commits the text without any key. The short run below gives a deferred
    // editor opening the same time it needs after Return, and none comes.
    window->makeFirstResponder(other.get());
    EXPECT_EQ(chipTitles(chips.get()), u"errands");
    EXPECT_EQ(chips->commits, 1);
    EXPECT_EQ(field->text(), u"");
    clock.run(0.01);
    EXPECT_EQ(field->editorOpenings, 0) << "the field is no longer edited";
    EXPECT_FALSE(field->isPickerShown());
}

TEST_F(TokenFieldFixture, BackspaceAndLeftAtTheStartSelectTheLastToken)
{
    for (const char* title : {"one", "two"}) {
        type(title);
        key(Qt::Key_Return);
        // Return moves the focus to the new token, so the text has to be focused again before the
        // next title.
        window->makeFirstResponder(field->textView());
    }
    ASSERT_EQ(chipTitles(chips.get()), u"one,two");
    // The text is empty, so there is no character to delete and the last token, index 1 of
    // "one,two", is selected instead.
    key(Qt::Key_Backspace);
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), 1);
    EXPECT_EQ(field->selectedToken(), chips->objectAtIndex(1).get());
    field->focusText();
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), std::nullopt);
    type("x");
    key(Qt::Key_Backspace);
    EXPECT_EQ(field->text(), u"") << "with text, Backspace deletes a character";
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), std::nullopt);
    key(Qt::Key_Left);
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), 1) << "left at the start selects the last token";
    // The chips have the focus now, so the key goes through the window and not through the text's
    // editor.
    KitTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_EQ(chipTitles(chips.get()), u"one") << "Backspace on a selected chip removes its tag";
}

TEST_F(TokenFieldFixture, ArrowsWithoutAShownPickerAreTheText)
{
    type("zz");
    // The clock has not run since typing, so no picker is open and the arrows belong to the text.
    // The caret starts at 2 after "zz"; Up leaves it there and Left moves it to 1.
    key(Qt::Key_Up);
    key(Qt::Key_Left);
    EXPECT_EQ(field->textView()->selectedRange(), (Kit::TextRange{1, 0})) << "the caret moved";
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), std::nullopt);
}

TEST(TokenFieldTextTest, TheLimitCutsTypedTitlesBetweenCharacters)
{
    KitTest::startApplication();
    // The limit counts UTF-16 units. The emoji takes two, so "abc" with it is exactly 5 and fits,
    // while "abcd" with it is 6 and a cut at 5 would split it. The accent is a unit of its own, so
    // a cut at 5 would part it from its "e" and both go.
    struct Case {
        std::u16string typed;
        size_t limit;
        std::u16string title;
    } cases[] = {
        {u"abc\U0001F600", 5, u"abc\U0001F600"}, // the emoji fits whole
        {u"abcd\U0001F600", 5, u"abcd"},          // or goes whole
        {u"abcde\u0301", 5, u"abcd"},             // an accent stays with its letter
        {u"  abcdefg  ", 5, u"abcde"},            // trimmed before the cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Platform::utf16ToUTF8(c.typed));
        auto chips = PickerTest::TokenList::of({});
        auto none = PickerTest::TokenList::of({});
        auto field = adopt(new TestTokenField);
        field->suggestions = none.get();
        field->limit = c.limit;
        field->setContainer(chips.get());
        field->textView()->setString(c.typed);
        // Commits directly, so the test needs no window, focus or key press.
        field->commitEntry();
        EXPECT_EQ(chips->titles(), std::vector<std::u16string>{c.title});
        EXPECT_EQ(chips->commits, 1);
    }
    // A cut at 3 would fall between the second "e" and its accent, so the prefix goes back to 2
    // units. A limit beyond the end answers the whole text.
    EXPECT_EQ(Platform::prefixAtCharacterBoundary(u"e\u0301e\u0301", 3), u"e\u0301");
    EXPECT_EQ(Platform::prefixAtCharacterBoundary(u"ab", 5), u"ab");
}

TEST(TokenFieldTextTest, TextBeyondTheLimitIsMarkedAndCompletionNeedsAMatchingStart)
{
    KitTest::startApplication();
    auto chips = PickerTest::TokenList::of({});
    auto field = adopt(new TestTokenField);
    field->setContainer(chips.get());
    field->limit = 3;
    // Text over the limit is kept while it is edited and only marked: with a limit of 3, the range
    // starts at unit 3 and covers the 3 units of "def". The cut happens on commit.
    field->textView()->insertText(u"abcdef");
    ASSERT_EQ(field->textView()->colorRanges().size(), 1u);
    EXPECT_EQ(field->textView()->colorRanges()[0].range, (Kit::TextRange{3, 3}));
    EXPECT_NEAR(field->textView()->colorRanges()[0].color.rgba().alpha, 0.25, 1e-9);

    field->limit = std::nullopt;
    field->textView()->setString(u"ab");
    // The title replaces the typed text, so its own capital letter wins, and the selection covers
    // what follows the two typed units: "acus", from 2 for 4.
    field->completeText(u"Abacus", u"ab");
    EXPECT_EQ(field->text(), u"Abacus") << "the filter's comparison ignores case";
    EXPECT_EQ(field->textView()->selectedRange(), (Kit::TextRange{2, 4}));
    field->textView()->setString(u"xy");
    field->completeText(u"x", u"xy");
    EXPECT_EQ(field->text(), u"xy") << "a shorter title completes nothing";
    field->completeText(u"Zebra", u"xy");
    EXPECT_EQ(field->text(), u"xy") << "a title that does not start with the text completes nothing";
}

// One layout in a field 200 wide: the number and width of its chips, then where the text must
// start and how tall the unfocused field must be.
struct GeometryCase {
    const char* name;
    int chips;
    double chipWidth;
    double textTop;
    double textX;
    double height;
};

TEST(TokenFieldGeometryTest, TokensAndTextShareTheField)
{
    KitTest::startApplication();
    // Chips are followed by a gap of 5, so one of 40 puts the text at 45. A chip of 150 leaves 45
    // points and keeps the text beside it; 151 leaves 44, so the text moves down to 22 + 5 + 2 =
    // 29. Chips of 60 fit three to a row, so seven take three rows, with the last one alone and
    // the text after it at 65.
    const GeometryCase cases[] = {
        {"no tokens", 0, 40, 2, 0, 22},
        {"one token", 1, 40, 2, 45, 22},
        {"a row leaving 45 points keeps the text", 1, 150, 2, 155, 22},
        {"a row leaving 44 points moves it down", 1, 151, 29, 0, 22},
        {"many tokens", 7, 60, 2 + 2 * 26, 65, 3 * 22 + 2 * 5},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto chips = adopt(new PickerTest::TokenList);
        PickerTest::FixedTokenLayout sizes({c.chipWidth, 21});
        for (int i = 0; i < c.chips; ++i)
            chips->objects.push_back(PickerTest::token(u"t"));
        auto field = adopt(new TestTokenField({0, 0, 200, 22}));
        field->tokensLayout()->setTokenLayout(&sizes);
        field->setContainer(chips.get());
        EXPECT_DOUBLE_EQ(field->textTop(), c.textTop);
        EXPECT_DOUBLE_EQ(field->textView()->frame().minX(), c.textX);
        EXPECT_DOUBLE_EQ(field->textView()->frame().minY(), c.textTop);
        EXPECT_DOUBLE_EQ(field->intrinsicContentSize().height, c.height) << "unfocused: the token rows only";
        // The width stays 180 whatever the chips need, and although the frame is 200 wide.
        EXPECT_DOUBLE_EQ(field->intrinsicContentSize().width, 180);
        // Detaches the field from its container while the container still exists.
        field->setContainer(nullptr);
    }
}

TEST(TokenFieldGeometryTest, AFocusedFieldGrowsByWholeRowsUntilItsTextFits)
{
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 300, 200});
    // Three chips of 60 fit in a width of 200, so four take two rows: 2 * 22 + 5 = 49, the height
    // of the frame below.
    auto chips = PickerTest::TokenList::of({u"a", u"b", u"c", u"d"});
    PickerTest::FixedTokenLayout sizes({60, 21});
    auto field = adopt(new TestTokenField({10, 10, 200, 49}));
    field->tokensLayout()->setTokenLayout(&sizes);
    field->setContainer(chips.get());
    window->contentView()->addSubview(field.get());
    field->textView()->setString(u"a long typed title that wraps over several lines of the field");
    EXPECT_DOUBLE_EQ(field->intrinsicContentSize().height, 49) << "unfocused: only the token rows";
    window->makeFirstResponder(field->textView());
    double height = field->intrinsicContentSize().height;
    EXPECT_GT(height, 49);
    // A row of 22 and its gap of 5 make a step of 27, so the allowed heights are 49, 76, 103 and
    // so on.
    EXPECT_DOUBLE_EQ(std::fmod(height - 49, 27), 0) << "in steps of a row and its gap";
    Kit::AttributedString text(field->text(), TextualPickerView::textFont());
    // Measured with the field's own font and the width the text has while focused. The two checks
    // below then pin the height from both sides: it holds the text, and one step less would not.
    double textHeight = geom_heightForWidth(text, field->textView()->frame().width());
    EXPECT_GE(height, field->textTop() + textHeight);
    EXPECT_LT(height - 27, field->textTop() + textHeight) << "no row more than the text needs";
    window->makeFirstResponder(nullptr);
    field->removeFromSuperview();
}

TEST(TokenFieldGeometryTest, PressesReachTokensTextOrTheField)
{
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 300, 100});
    auto chips = PickerTest::TokenList::of({u"a", u"b", u"c", u"d"});
    PickerTest::FixedTokenLayout sizes({60, 21});
    auto field = adopt(new TestTokenField({10, 10, 200, 49}));
    field->tokensLayout()->setTokenLayout(&sizes);
    field->setContainer(chips.get());
    window->contentView()->addSubview(field.get());
    // hitTest() takes a point in the parent's coordinates, so points written relative to the field
    // are converted first. The first row's chips cover 0 to 60, 65 to 125 and 130 to 190, which
    // puts x = 62 in a gap and x = 195 past the last chip.
    auto hit = [&](Kit::Point inField) { return field->hitTest(field->convertPointToView(inField, window->contentView())); };
    EXPECT_EQ(hit({30, 10}), field->tokensView()) << "a token";
    EXPECT_EQ(hit({30, 36}), field->tokensView()) << "a token of the last row";
    EXPECT_EQ(hit({150, 36}), field->textView()) << "beside the last row";
    EXPECT_EQ(hit({195, 10}), field.get()) << "the empty end of an earlier row";
    EXPECT_EQ(hit({62, 10}), field.get()) << "between tokens";
    // Sent directly with a default event, so taking the focus does not depend on where the press
    // lands.
    field->mouseDown(Kit::Event());
    EXPECT_EQ(window->firstResponder(), field->textView()) << "a press on the field focuses the text";
    window->makeFirstResponder(nullptr);
    field->removeFromSuperview();
}

TEST(TokenFieldAccessibilityTest, TokensAreCharactersAndElements)
{
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 300, 100});
    auto chips = PickerTest::TokenList::of({u"work", u"home", u"car"});
    PickerTest::FixedTokenLayout sizes({50, 21});
    auto field = adopt(new TestTokenField({10, 10, 200, 22}));
    field->tokensLayout()->setTokenLayout(&sizes);
    field->setContainer(chips.get());
    field->setAccessibilityLabel(u"Tags");
    field->setPlaceholderText(u"Add tags");
    window->contentView()->addSubview(field.get());
    field->textView()->setString(u"ab");

    EXPECT_EQ(field->accessibilityRole(), Kit::AccessibilityRole::TextField);
    EXPECT_EQ(field->textView()->accessibilityRole(), Kit::AccessibilityRole::None) << "the field stands for its text";
    EXPECT_EQ(field->accessibilityLabel(), u"Tags");
    EXPECT_EQ(field->accessibilityPlaceholderValue(), u"Add tags");
    // A token counts as one character in front of the text: 3 tokens and "ab" make 5. The caret at
    // the start of the text is therefore at 3.
    EXPECT_EQ(field->accessibilityNumberOfCharacters(), 5u);
    EXPECT_EQ(field->accessibilitySelectedTextRange(), (Kit::TextRange{3, 0}));
    // The value holds the typed text without the tokens. This pointer keeps the object alive while
    // the plain pointer below is used.
    ObjPtr<ZFoundation::Object> shown = field->accessibilityValue();
    auto* value = dynamic_cast<ZFoundation::String*>(shown.get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), u"ab");

    // One element per token, in token order, placed where the layout put the chip.
    std::vector<Kit::AccessibilityElement*> elements = field->accessibilityChildElements();
    ASSERT_EQ(elements.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(elements[size_t(i)]->accessibilityRole(), Kit::AccessibilityRole::TextField);
        EXPECT_EQ(elements[size_t(i)]->accessibilityIndex(), i);
        EXPECT_EQ(elements[size_t(i)]->accessibilityFrameInParentSpace(), field->tokensLayout()->frames()[size_t(i)]);
        EXPECT_FALSE(elements[size_t(i)]->isAccessibilitySelected());
    }
    EXPECT_EQ(elements[1]->accessibilityLabel(), u"home");
    Kit::Rect onScreen = elements[0]->accessibilityFrame();
    EXPECT_EQ(elements[0]->accessibilityActivationPoint(), (Kit::Point{onScreen.midX(), onScreen.midY()}));
    // The elements fetched earlier are asked again, so they must report the current selection and
    // not the one from when they were made.
    field->tokensView()->setSelectedItemIndex(2);
    EXPECT_TRUE(elements[2]->isAccessibilitySelected()) << "the selection follows the chips";
    EXPECT_FALSE(elements[0]->isAccessibilitySelected());
    field->removeFromSuperview();
}

} // namespace
