// The suggestion picker's selection over real tag containers: the arrow
// keys' wrap, what a query selects, how container changes move the
// selection, the pick sequence, and what the picker does as it appears.

#include "Components/MainWindow/GlobalConstants.h"
#include "Controls/Analytics/AnalyticsEvents.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/PickerControl/PickerCollectionViewItem.h"
#include "Controls/PickerControl/PickerContainerMutableInterfaceContainerUIWrapperAdapter.h"
#include "Controls/PickerControl/PickerViewController.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/SystemColor.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PickerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Drives the picker's selection rules over a filtered tag container and reads what happened from
// logs. TestPicker turns picking and committing into log entries, and PickerRecorder writes the
// delegate's reports to its own log and copies the two pick reports into the picker's, so one log
// shows both in order. The fixture offers four tags, three of which start with a, and the query
// sets how many are left to move among. The last test stands apart from the fixture and the model:
// it covers the colours, the list's lock and the screen reports as the view comes and goes.
class TestPicker : public PickerViewController {
public:
    std::string analyticsScreenName() const override { return "Test Picker"; }
    ObjPtr<ZFoundation::Object> _pick(ZFoundation::Object* object) override
    {
        log.push_back("pick " + title(object));
        return ObjPtr<ZFoundation::Object>(object);
    }
    void _commitPick(ZFoundation::Object* object) override { log.push_back("commit " + title(object)); }
    bool leavesSuggestionUnselected() const override { return leaves; }
    ObjPtr<PickerCollectionViewItem> itemForJumpAnimation(ZFoundation::Object*) override { return {}; }
    // Sets no colours, so those the appearance test finds on the background and the label were put
    // there by the picker. The view has to be a BackgroundView, as that test casts to it.
    void loadView() override
    {
        auto background = adopt(new BackgroundView({0, 0, 200, 60}));
        auto label = adopt(new ZXLabel({10, 20, 180, 20}));
        background->addSubview(label.get());
        setLabelPlaceholder(label.get());
        setView(background.get());
    }
    void pickObject(ZFoundation::Object* object, const Kit::Rect& rect) { pick(object, rect); }
    static std::string title(ZFoundation::Object* object)
    {
        std::u16string t = tokenTitleOf(object).value_or(u"?");
        return std::string(t.begin(), t.end());
    }

    bool leaves = false;
    std::vector<std::string> log;
};

struct PickerRecorder : PickerViewControllerDelegate {
    void pickerWillCommitPick(ZFoundation::Object* picked, PickerViewController& picker, const Kit::Rect& r) override
    {
        log.push_back("will " + TestPicker::title(picked) + " at " + std::to_string(int(r.minX())));
        // The cast holds because the recorder is given only to TestPicker objects; the shared log
        // is what puts the reports between "pick" and "commit".
        static_cast<TestPicker&>(picker).log.push_back(log.back());
    }
    void pickerDidCommitPick(ZFoundation::Object* picked, PickerViewController& picker, const Kit::Rect& r) override
    {
        log.push_back("did " + TestPicker::title(picked));
        static_cast<TestPicker&>(picker).log.push_back(log.back());
    }
    void pickerSelectionDidChange(PickerViewController& picker) override
    {
        // The index is read back from the picker, so the entry shows the value already stored when
        // the delegate is told.
        auto index = picker.selectedSuggestionIndex();
        log.push_back("selection " + (index ? std::to_string(*index) : std::string("none")));
    }
    void pickerContainerDidChange(PickerViewController&) override { log.push_back("container"); }
    std::vector<std::string> log;
};

std::optional<int64_t> none = std::nullopt;

class PickerFixture : public FacadeTest::FacadeFixture {
protected:
    // The base setup runs before the first use of the facade. The delegate is set before the
    // container, yet a test may count on an empty log at its start, as
    // EveryStoreOfTheSelectionIsReported does.
    void SetUp() override
    {
        FacadeFixture::SetUp();
        edited = task(list("Home"), "edited");
        for (const char16_t* title : {u"alpha", u"apple", u"avocado", u"beta"})
            tag(title);
        ASSERT_TRUE(facade->commitChanges());
        suggestions = adopt(new PickerContainerMutableInterfaceContainerUIWrapperAdapter(
            edited->detachNotAssignedTagsContainerForUI().get()));
        picker = adopt(new TestPicker);
        picker->setDelegate(&recorder);
        picker->setContainer(suggestions.get());
    }
    TagWrapper* tag(const char16_t* title)
    {
        TagWrapper* t = facade->createNewTag();
        t->setTitle(title);
        return t;
    }
    TagWrapper* suggestion(uint64_t i) { return dynamic_cast<TagWrapper*>(suggestions->objectAtIndex(i).get()); }

    TaskWrapper* edited = nullptr;
    ObjPtr<PickerContainerMutableInterfaceContainerUIWrapperAdapter> suggestions;
    ObjPtr<TestPicker> picker;
    PickerRecorder recorder;
};

// The list has no row, one or three for the queries z, be and a. A move answers true when there is
// a row to select; with three rows, down from 2 wraps to 0 and up from 0 to 2, while an index of 7
// is treated like none.
TEST_F(PickerFixture, HighlightWrapsAtBothEndsAndFollowsTheListSize)
{
    struct Case {
        const char16_t* query;
        std::optional<int64_t> start;
        bool down;
        std::optional<int64_t> end;
        bool answer;
    };
    const Case cases[] = {
        {u"z", none, true, none, false},   {u"z", 0, false, none, false}, // empty list: cleared
        {u"be", none, true, 0, true},      {u"be", none, false, 0, true}, // one: selected either way
        {u"be", 0, true, 0, true},         {u"a", none, true, 0, true},
        {u"a", 0, true, 1, true},          {u"a", 2, true, 0, true}, // last to first
        {u"a", none, false, 2, true},      {u"a", 0, false, 2, true}, // first to last
        {u"a", 2, false, 1, true},         {u"a", 7, true, 0, true}, // past the end counts as none
        {u"a", 7, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query, c.query + std::char_traits<char16_t>::length(c.query)) + " from " +
                     (c.start ? std::to_string(*c.start) : "none") + (c.down ? " down" : " up"));
        picker->updateQuery(c.query);
        // updateQuery picks a selection of its own, so the start is set after it; the log is
        // cleared last and so counts the move alone.
        picker->setSelectedSuggestionIndex(c.start);
        recorder.log.clear();
        bool answer = c.down ? picker->moveHighlightDown() : picker->moveHighlightUp();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(picker->selectedSuggestionIndex(), c.end);
        EXPECT_EQ(recorder.log.size(), 1u) << "each move stores once and tells the delegate";
    }
    picker->setContainer(nullptr);
    EXPECT_FALSE(picker->moveHighlightDown());
    EXPECT_FALSE(picker->moveHighlightUp());
}

TEST_F(PickerFixture, QuerySelectsTheFirstSuggestionUnlessNothingIsLeftOrTyped)
{
    struct Case {
        const char16_t* query;
        bool leaves;
        std::optional<int64_t> selection;
        uint64_t shown;
    };
    // Three of the four tags are left for a: beta contains the letter but does not start with it.
    // An empty query shows all four and selects nothing.
    const Case cases[] = {
        {u"a", false, 0, 3}, {u"", false, none, 4}, {u"zz", false, none, 0},
        {u"ap", false, 0, 1}, {u"a", true, none, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query, c.query + std::char_traits<char16_t>::length(c.query)));
        picker->leaves = c.leaves;
        // No case expects 1, so a selection left over from before the query would be noticed.
        picker->setSelectedSuggestionIndex(1);
        picker->updateQuery(c.query);
        EXPECT_EQ(picker->selectedSuggestionIndex(), c.selection);
        EXPECT_EQ(suggestions->objectsCount(), c.shown);
    }
    EXPECT_EQ(picker->selectedSuggestionTitle(), std::nullopt);
    picker->leaves = false;
    picker->updateQuery(u"av");
    EXPECT_EQ(picker->selectedSuggestionTitle(), std::u16string(u"avocado"));
}

TEST_F(PickerFixture, ContainerChangesClearOrSetTheSelectionAndAreHeardOnce)
{
    picker->updateQuery(u"a");
    // Assigning the same container again keeps one registration.
    picker->setContainer(suggestions.get());
    picker->setContainer(suggestions.get());
    picker->setSelectedSuggestionIndex(1);
    recorder.log.clear();

    // The new tag matches the query and enters the list. What stays is the index, 1, whatever tag
    // is at it.
    tag(u"apricot");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(recorder.log, std::vector<std::string>{"container"}) << "one change, one report";
    EXPECT_EQ(picker->selectedSuggestionIndex(), 1) << "a selection stays when the list changes under it";

    recorder.log.clear();
    // Runs from the last row to the first with the count read once, so a tag that leaves the list
    // when added does not shift the rows still to come.
    for (uint64_t i = suggestions->objectsCount(); i-- > 0;)
        edited->addTag(suggestion(i));
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(suggestions->objectsCount(), 0u);
    // The selection is cleared before the container report goes out, so a delegate reading the
    // picker then no longer finds an index into an empty list.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"selection none", "container"}));

    recorder.log.clear();
    tag(u"anchor");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"selection 0", "container"}));

    picker->leaves = true;
    picker->setSelectedSuggestionIndex(std::nullopt);
    recorder.log.clear();
    tag(u"arch");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(recorder.log, std::vector<std::string>{"container"}) << "suggestions left unselected stay so";

    // The log is cleared after the container is taken away, so nothing but a report caused by the
    // next tag could appear in it.
    picker->setContainer(nullptr);
    recorder.log.clear();
    tag(u"axe");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_TRUE(recorder.log.empty()) << "an old container is no longer heard";
}

// A store is reported even when the value does not change: 2 set twice gives two entries.
TEST_F(PickerFixture, EveryStoreOfTheSelectionIsReported)
{
    picker->setSelectedSuggestionIndex(2);
    picker->setSelectedSuggestionIndex(2);
    picker->setSelectedSuggestionIndex(std::nullopt);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"selection 2", "selection 2", "selection none"}));
}

TEST_F(PickerFixture, TheSelectedSuggestionIsHandedOutOnlyOnScreen)
{
    picker->updateQuery(u"be");
    ASSERT_EQ(picker->selectedSuggestionIndex(), 0);
    // Has to come before view() is called, since asking for the view loads it. The title needs no
    // view and is there before loading and after removal alike.
    EXPECT_EQ(picker->selectedSuggestion(), nullptr) << "not loaded";
    EXPECT_EQ(picker->selectedSuggestionTitle(), std::u16string(u"beta"));
    ObjPtr<Kit::Window> window = KitTest::shownWindow();
    window->contentView()->addSubview(picker->view());
    ObjPtr<ZFoundation::Object> shown = picker->selectedSuggestion();
    EXPECT_EQ(shown.get(), suggestion(0));
    picker->view()->removeFromSuperview();
    EXPECT_EQ(picker->selectedSuggestion(), nullptr) << "off screen";
    EXPECT_EQ(picker->selectedSuggestionTitle(), std::u16string(u"beta"));
}

TEST_F(PickerFixture, APickIsAppliedReportedCommittedAndReportedAgain)
{
    // No query is set, so index 1 is apple among all four tags, and the rectangle's x of 120 comes
    // back in the first report.
    picker->pickObject(suggestion(1), {120, 40, 100, 21});
    EXPECT_EQ(picker->log, (std::vector<std::string>{"pick apple", "will apple at 120", "commit apple", "did apple"}));
    picker->setDelegate(nullptr);
    picker->log.clear();
    picker->pickObject(suggestion(0), {});
    EXPECT_EQ(picker->log, (std::vector<std::string>{"pick alpha", "commit alpha"})) << "no delegate: no reports";
}

struct ScreenRecorder : AnalyticsEventRecorder {
    void logEvent(const std::string&, const std::string&, const std::string&, const std::optional<std::string>&) override
    {
    }
    void logScreenView(const std::string& screen) override { log.push_back("show " + screen); }
    void endScreenView() override { log.push_back("end"); }
    std::vector<std::string> log;
};

TEST(PickerAppearanceTest, ItPaintsItsBackgroundAndHoldsItsListWhileShown)
{
    KitTest::startApplication();
    auto list = PickerTest::TokenList::of({u"a"});
    auto picker = adopt(new TestPicker);
    picker->setContainer(list.get());
    auto* background = dynamic_cast<BackgroundView*>(picker->view());
    ASSERT_NE(background, nullptr);
    // Compares the colours as they resolve in light and in dark, so a fixed colour that fits only
    // one of the two does not pass.
    auto same = [](const Kit::Color& a, const Kit::Color& b) {
        return a.rgba(Kit::Appearance::Light) == b.rgba(Kit::Appearance::Light) &&
               a.rgba(Kit::Appearance::Dark) == b.rgba(Kit::Appearance::Dark);
    };
    EXPECT_TRUE(same(background->fillColor(), GlobalConstants::pickerBackgroundColor()));
    EXPECT_EQ(background->cornerRadius(), 7);
    EXPECT_TRUE(background->hasStroke());
    EXPECT_TRUE(same(background->strokeColor(), Kit::SystemColor::separator()));
    EXPECT_TRUE(same(picker->labelPlaceholder()->textColor(), GlobalConstants::placeholderTextColor()));

    ScreenRecorder screens;
    setAnalyticsEventRecorder(&screens);
    ObjPtr<Kit::Window> window = KitTest::shownWindow();
    window->contentView()->addSubview(picker->view());
    EXPECT_EQ(list->locks, 1);
    picker->view()->removeFromSuperview();
    EXPECT_EQ(list->locks, 0);
    // The recorder is a local handed over by address, so it is taken out again before the test
    // ends.
    setAnalyticsEventRecorder(nullptr);
    EXPECT_EQ(screens.log, (std::vector<std::string>{"show Test Picker", "end"}));
}

} // namespace
