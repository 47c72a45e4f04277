// The shared look-and-feel holders: values that other values are made of,
// colours shared as the same objects, every named colour in the catalogue,
// and the colour of a card's title by the task's state.
#include "support/FacadeTestSupport.h"

#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/AppearanceManager.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/PickerControlConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Platform/Kit/Application.h"
#include "support/KitTestSupport.h"

#include <QColor>

#include <gtest/gtest.h>

using Kit::Appearance;

// The numbers are written out so that a change to one base measure shows up in every measure built
// on it.
TEST(Constants, DerivedMeasuresKeepTheirFormulas)
{
    // Twelve times the minimum height of 21 gives 252; counting gaps between the rows would make
    // it larger.
    EXPECT_EQ(PickerControlConstants::maximumListHeight, 252) << "twelve rows, the gaps not counted";
    EXPECT_EQ(PickerControlConstants::minimumListHeight, 21);
    EXPECT_EQ(PickerControlConstants::jumpDistance, 73);
    EXPECT_EQ(PickerControlConstants::cornerRadius, 7);
    EXPECT_EQ(TaskListViewConstants::trailingInset, 140);
    EXPECT_EQ(TaskLinksViewConstants::viewWidth, 120) << "the lanes' own width stays";
    EXPECT_EQ(GlobalConstants::overlayEditorOffset, (Kit::Point{-5, -3}));
}

// The checks compare addresses, not colour values, so a holder that returned an equal copy would
// fail here. Comparing values would not notice two holders drifting apart later.
TEST(Constants, SharedColoursAreTheSameObjects)
{
    KitTest::startApplication();
    // Three holders must hand out this very object, so one change of the selection colour reaches
    // the graph's strokes, its edges and the links of the task list.
    const Kit::Color* selection = &GlobalConstants::selectionNormalColor();
    EXPECT_EQ(&GraphViewConstants::selectedStrokeColor(), selection);
    EXPECT_EQ(&GraphViewConstants::edgeSemiselectedColor(), selection);
    EXPECT_EQ(&TaskListViewConstants::selectedLinkColor(), selection);
    EXPECT_EQ(&GraphViewConstants::addButtonHighlightedColor(), &GraphViewConstants::semiselectedStrokeColor());
    EXPECT_EQ(&TaskListViewConstants::inactiveSelectionColor(), &GlobalConstants::selectionInactiveColor());
    EXPECT_EQ(&GraphViewConstants::sectionHeaderBackgroundColor(), &TaskListViewConstants::backgroundColor());
    EXPECT_EQ(&GlobalConstants::linkColor(), &GlobalConstants::linkColor()) << "made once";
}

TEST(Constants, EveryNamedColourIsInTheCatalogueForBothAppearances)
{
    KitTest::startApplication();
    // The names are looked up as plain strings, so a misspelt or removed catalogue entry is found
    // here and not when a view first draws with it.
    for (const char* name :
         {"selection-normal", "selection-inactive", "link", "text-placeholder", "text-placeholder-overdue", "text-overdue",
          "text-completed", "control-disabled", "add-normal", "picker-background", "list-background",
          "list-semi-selection", "list-selection", "list-separator", "graph-view-vertex-background-normal",
          "graph-view-vertex-background-selected", "edge-normal", "graph-view-edge-highlighted",
          "graph-view-edge-stroke-issue"}) {
        auto color = Kit::Color::named(name);
        // This stops the test on a missing name, since the next lines dereference the result.
        ASSERT_TRUE(color) << name;
        // Full opacity is required in both appearances, so what lies behind a colour can't show
        // through and change it.
        EXPECT_EQ(color->rgba(Appearance::Light).alpha, 1) << name;
        EXPECT_EQ(color->rgba(Appearance::Dark).alpha, 1) << name;
    }
    // Text colours stand apart from the card they are drawn on, in each appearance.
    for (Appearance a : {Appearance::Light, Appearance::Dark}) {
        Kit::RGBA card = GraphViewConstants::vertexBackgroundColor().rgba(a);
        for (const Kit::Color* text : {&GlobalConstants::overdueTextColor(), &GlobalConstants::completedTextColor(),
                                       &GlobalConstants::placeholderTextColor()}) {
            Kit::RGBA t = text->rgba(a);
            // The three channel distances are added up, so the sum runs from 0 for equal colours
            // to 3 for black on white. A grey of 0.5 on a white card gives 1.5 and passes; a grey
            // of 0.8 gives about 0.6, which is at the limit.
            double difference = std::abs(t.red - card.red) + std::abs(t.green - card.green) + std::abs(t.blue - card.blue);
            EXPECT_GT(difference, 0.6);
        }
    }
}

// The pressed colour is checked against the normal selection colour by its formula and not by
// fixed numbers, so the selection colour can change without touching this test.
TEST(Constants, FontsAndThePressedColour)
{
    KitTest::startApplication();
    EXPECT_NEAR(TaskListViewConstants::titleFont().pointSize(), 14, 0.01);
    EXPECT_EQ(TaskListViewConstants::titleFont().qFont().weight(), QFont::Medium);
    EXPECT_NEAR(TaskListViewConstants::secondaryFont().pointSize(), 11, 0.01);
    EXPECT_NEAR(GraphViewConstants::titleFont().pointSize(), GraphViewConstants::titleFontSize, 0.01);
    EXPECT_NEAR(GraphViewConstants::notesFont().pointSize(), 13, 0.01);
    EXPECT_EQ(GraphViewConstants::notesFont().qFont().weight(), QFont::Normal);

    for (Appearance a : {Appearance::Light, Appearance::Dark}) {
        Kit::RGBA base = GlobalConstants::selectionNormalColor().rgba(a);
        Kit::RGBA pressed = GraphViewConstants::addButtonPressedColor().rgba(a);
        // Both colours go through QColor to get hue, saturation and value, since the pressed
        // colour is defined by shifts in those and not in red, green and blue.
        QColor b = QColor::fromRgbF(float(base.red), float(base.green), float(base.blue));
        QColor p = QColor::fromRgbF(float(pressed.red), float(pressed.green), float(pressed.blue));
        // Pressing takes 0.25 off the value, stopping at 0, and adds 0.25 to the saturation,
        // stopping at 1. A value of 0.9 with a saturation of 0.85 becomes 0.65 and 1.0. The
        // tolerance absorbs the rounding of the conversions.
        EXPECT_NEAR(p.valueF(), std::max(0.0f, b.valueF() - 0.25f), 0.01);
        EXPECT_NEAR(p.hsvSaturationF(), std::min(1.0f, b.hsvSaturationF() + 0.25f), 0.01);
    }
}

TEST(AppearanceManager, TheTitleColourFollowsTheTasksState)
{
    KitTest::startApplication();
    struct Case {
        const char16_t* title;
        bool complete;
        bool overdue;
        const Kit::Color* color;
        const char* why;
    };
    // The rows fix the order of the decisions. An empty title is settled first and then only
    // overdue matters; for a title with text, completion comes before overdue. White space alone
    // counts as empty.
    const Case cases[] = {
        {u"Buy milk", false, false, &AppearanceManager::titleColor(), "plain"},
        {u"Buy milk", false, true, &GlobalConstants::overdueTextColor(), "overdue"},
        {u"Buy milk", true, false, &GlobalConstants::completedTextColor(), "complete"},
        {u"Buy milk", true, true, &GlobalConstants::completedTextColor(), "completion wins"},
        {u"", true, false, &GlobalConstants::placeholderTextColor(), "empty: never the completed colour"},
        {u"", true, true, &GlobalConstants::overduePlaceholderTextColor(), "empty and overdue"},
        {u" \t\n ", false, false, &GlobalConstants::placeholderTextColor(), "white space is empty"},
    };
    for (const Case& c : cases) {
        // The colour depends on the first argument, the real title, while the second is the text
        // that is displayed. Passing "shown" even for empty titles proves that the displayed text
        // does not decide the colour.
        Kit::AttributedString text = AppearanceManager::attributedTitle(c.title, u"shown", c.complete, c.overdue, 14);
        // With exactly one run, the attributes read at position 0 hold for the whole string.
        ASSERT_EQ(text.runs().size(), 1u) << c.why;
        const Kit::TextAttributes& attributes = text.attributesAt(0);
        ASSERT_TRUE(attributes.foreground) << c.why;
        EXPECT_EQ(attributes.foreground->rgba(Appearance::Light), c.color->rgba(Appearance::Light)) << c.why;
        EXPECT_EQ(attributes.foreground->rgba(Appearance::Dark), c.color->rgba(Appearance::Dark)) << c.why;
        EXPECT_FALSE(attributes.underline) << c.why;
        EXPECT_EQ(text.string(), u"shown");
    }
}

class AppearanceManagerTask : public FacadeTest::FacadeFixture {};

TEST_F(AppearanceManagerTask, ATaskShowsItsTitleForTheInterface)
{
    KitTest::startApplication();
    ListWrapper* inbox = list("Inbox");
    TaskWrapper* blank = task(inbox, " \n ");
    Kit::AttributedString text = AppearanceManager::attributedTitle(blank, 17);
    EXPECT_EQ(text.string(), u"Untitled Task");
    EXPECT_EQ(text.attributesAt(0).foreground->rgba(Appearance::Light),
              GlobalConstants::placeholderTextColor().rgba(Appearance::Light));
    EXPECT_NEAR(text.runs()[0].font.pointSize(), 17, 0.01);
    EXPECT_EQ(text.runs()[0].font.qFont().weight(), QFont::Medium);

    // The run of three spaces and the line break each come out as one space, which keeps the title
    // on a single line.
    TaskWrapper* named = task(inbox, "Call   the\nbank");
    EXPECT_EQ(AppearanceManager::attributedTitle(named, 14).string(), u"Call the bank") << "one line";
}
