/*
 * Runs the title band inside a whole main window over a real model, and checks what clicks, keys
 * and drags do to the model, the user defaults and the band's controls. The fixture fills the
 * model, builds the window and its controllers, and only then starts to count commits. Most tests
 * show a node through select, act on a control, let events settle and read the result. Tests that
 * measure commits set the shared counter to 0 just before the act in question.
 */
#include "Components/MainWindow/ToolbarViewController.h"

#include "support/AppShellSupport.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/MainWindow/TasksTabViewController.h"
#include "Components/Sidebar/ContainerNode.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/ColorPicker/ColorPicker.h"
#include "Controls/ColorPicker/ColorPickerPopover.h"
#include "Controls/SegmentedControl/SpringLoadedSegmentedControl.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "support/ActionCounter.h"
#include "Platform/Kit/WindowNotifications.h"
#include "support/EditorTestSupport.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

#include <gtest/gtest.h>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// The main window's content over a real model, in a shown window.
class TitleBandTest : public AppShellTest::FreshUserFixture {
protected:
    void SetUp() override
    {
        FreshUserFixture::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so tests can rely on an open
        // model and a committed list and tag.
        ASSERT_TRUE(model.init());
        list = model.createNewList();
        list->setTitle(u"Home");
        tag = model.createNewTag();
        tag->setTitle(u"Urgent");
        tag->setColor(1);
        ASSERT_TRUE(model.commitChanges());
        window = KitTest::shownWindow({100, 100, 900, 600});
        controller = adopt(new MainWindowController(window.get()));
        controller->setDatabase(&model);
        // The temporary pointer lets go at the end of this statement, and from then on the window
        // controller keeps the split view alive. The split, toolbar and tabs fields are plain
        // pointers into what it holds and must not be used after it.
        controller->setContentViewController(adopt(new SidebarSplitViewController()).get());
        split = controller->splitViewController();
        toolbar = split->toolbarViewController();
        tabs = dynamic_cast<TasksTabViewController*>(split->taskListTabViewController());
        window->layoutIfNeeded();
        // Registered last, so the commit that stored the list and tag above is not counted.
        model.addChangeObserver(&commits, &ActionCounter::count);
    }
    void TearDown() override
    {
        // The counter is the last member and is destroyed before the model, so it has to be taken
        // off the model's observers first.
        model.removeChangeObserver(&commits);
        FreshUserFixture::TearDown();
    }
    // Calls the split view's sidebar callback directly instead of clicking a row. Layout runs
    // afterwards because tests work out their click points from the bounds of the band's controls,
    // which can move with the node shown.
    void select(SidebarStructureNode* node)
    {
        split->sidebarViewControllerDidSelect(*split->sidebarViewController(), node);
        window->layoutIfNeeded();
        KitTest::settle();
    }
    // Types into the title as the user does and ends with Return.
    void typeTitle(const QString& text)
    {
        ToolbarTitleField* field = toolbar->labelTitle();
        KitTest::click(field, {field->bounds().midX(), field->bounds().midY()});
        KitTest::settle();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(field->isBeingEdited());
        // The old text is removed with its own key press because typing an empty string sends no
        // keys at all, and the emptied cases would otherwise leave the title as it was.
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(field->lineEdit(), text);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        KitTest::settle();
    }

    // Declared first and so destroyed last, after the window and the controllers that use it.
    MainDataProvider model;
    ListWrapper* list = nullptr;
    TagWrapper* tag = nullptr;
    ObjPtr<Kit::Window> window;
    ObjPtr<MainWindowController> controller;
    SidebarSplitViewController* split = nullptr;
    ToolbarViewController* toolbar = nullptr;
    TasksTabViewController* tabs = nullptr;
    ActionCounter commits;
};

} // namespace

TEST_F(TitleBandTest, TheCompletionSwitchGoesToIncompleteAndBackAndTheShownContainersAndTheDefaultFollow)
{
    auto node = adopt(new ListContainerNode(list));
    select(node.get());
    CompletionSwitch* completion = toolbar->completionControl();
    ASSERT_FALSE(completion->isHidden());
    EXPECT_EQ(completion->mode(), 0);

    struct Step {
        int mode;
    };
    // The steps end on -1 on purpose: the second window below must find a stored mode that differs
    // from the 0 this test began with.
    for (Step step : {Step{-1}, Step{0}, Step{-1}}) {
        SCOPED_TRACE(step.mode);
        KitTest::click(completion, {completion->switchRect().midX(), completion->switchRect().midY()});
        // The knob's slide ends before the next click, as a person's clicks come.
        QTest::qWait(int(CompletionSwitchConstants::animationDuration * 1000) + 100);
        EXPECT_EQ(completion->mode(), step.mode);
        // Mode -1 puts the knob at 0.0, the left end; mode 0 puts it at 1.0, the right end.
        EXPECT_EQ(completion->knobPosition(), step.mode == -1 ? 0.0 : 1.0);
        EXPECT_EQ(tabs->completionControlMode(), step.mode);
        EXPECT_EQ(list->container()->mode(), step.mode);
        EXPECT_EQ(list->graphContainer()->mode(), step.mode);
        EXPECT_EQ(Platform::UserDefaults::standard().integerForKey("CompletionControlMode"), step.mode);
    }

    // The next window starts where this one ended: knob left, and the next node filtered.
    auto next = adopt(new SidebarSplitViewController());
    next->view();
    EXPECT_EQ(next->toolbarViewController()->completionControl()->knobPosition(), 0.0);
    // A new list has containers that the first window never touched, so a mode of -1 on them can
    // only come from the second window.
    ListWrapper* garden = model.createNewList();
    ASSERT_TRUE(model.commitChanges());
    auto other = adopt(new ListContainerNode(garden));
    ASSERT_TRUE(other->container() && other->graphContainer());
    next->sidebarViewControllerDidSelect(*next->sidebarViewController(), other.get());
    EXPECT_EQ(other->container()->mode(), -1);
    EXPECT_EQ(other->graphContainer()->mode(), -1);

    // Mode 1 from the menu puts the knob right, as 0 does.
    toolbar->applyCompletionControlMode(1);
    KitTest::settle();
    EXPECT_EQ(completion->knobPosition(), 1.0);
    // The containers get 1 itself, not 0, although the knob stands in the same place for both.
    EXPECT_EQ(list->container()->mode(), 1);
}

TEST_F(TitleBandTest, RenamingAListOrATagCommitsOnceAndAnUnchangedOrEmptyTitleCommitsNothing)
{
    auto listNode = adopt(new ListContainerNode(list));
    auto tagNode = adopt(new TagContainerNode(tag));
    struct Case {
        const char* name;
        SidebarStructureNode* node;
        QString typed;
        int commits;
        std::u16string stored;
    };
    // The rows build on each other and must keep their order: the second types the title that the
    // first stored, and the emptied rows expect the title left by the rename before them.
    const Case cases[] = {
        {"list renamed", listNode.get(), "Errands", 1, u"Errands"},
        {"list unchanged", listNode.get(), "Errands", 0, u"Errands"},
        {"list emptied", listNode.get(), "", 0, u"Errands"},
        {"tag renamed", tagNode.get(), "Soon", 1, u"Soon"},
        {"tag emptied", tagNode.get(), "", 0, u"Soon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.node);
        // Reset after the selection, so only commits caused by the typing are counted.
        commits.calls = 0;
        typeTitle(c.typed);
        // Ending the edit by leaving the field sends the title once more: nothing new to store.
        window->makeFirstResponder(nullptr);
        KitTest::settle();
        EXPECT_EQ(commits.calls, c.commits);
        std::u16string stored = c.node == listNode.get() ? list->title() : tag->title();
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(toolbar->labelTitle()->title(), c.stored);
        // The title and the visible text are both checked: after an emptied edit the field must
        // show the stored title again, not stay blank.
        EXPECT_EQ(toolbar->labelTitle()->stringValue(), c.stored);
    }

    // A smart view's title is read-only: a click does not start editing.
    auto today = adopt(new ContainerNode(u"Today", u"Today", u"Today", nullptr, nullptr, model.containerDueToday(),
                                         model.graphContainerDueToday()));
    select(today.get());
    ToolbarTitleField* field = toolbar->labelTitle();
    // typeTitle cannot be used here, since it asserts that the click starts an edit.
    KitTest::click(field, {field->bounds().midX(), field->bounds().midY()});
    KitTest::settle();
    EXPECT_FALSE(field->isBeingEdited());
    EXPECT_EQ(field->title(), u"Today");
}

TEST_F(TitleBandTest, ATagsColourChosenInTheBandCommitsOnceAndTheButtonShowsIt)
{
    auto node = adopt(new TagContainerNode(tag));
    select(node.get());
    ColorButton* button = toolbar->colorButton();
    // The colour button is the accessory only while a fitting node is shown, so this is settled
    // before the button is clicked.
    ASSERT_EQ(toolbar->currentAccessoryView(), button);
    EXPECT_EQ(button->colorIndex, 1u);

    KitTest::click(button, {button->bounds().midX(), button->bounds().midY()});
    KitTest::settle();
    ColorPickerPopover* popover = toolbar->colorPickerPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    ColorPicker* picker = popover->controller()->picker();
    EXPECT_EQ(picker->selectedIndex(), 1);

    commits.calls = 0;
    // Swatch 4 differs from the 1 set by the fixture, so the click is a real change. The rectangle
    // is in the picker's own coordinates, as click expects.
    Kit::Rect swatch = ColorPicker::swatchRect(4);
    KitTest::click(picker, {swatch.midX(), swatch.midY()});
    KitTest::settle();
    EXPECT_EQ(tag->color(), 4u);
    EXPECT_EQ(commits.calls, 1);
    EXPECT_EQ(button->colorIndex, 4u);

    // The same colour again stores nothing.
    KitTest::click(picker, {swatch.midX(), swatch.midY()});
    KitTest::settle();
    // The counter was not reset after the first click, so a total of 1 means that the second click
    // added nothing.
    EXPECT_EQ(commits.calls, 1);
}

TEST_F(TitleBandTest, TheBandFollowsChangesOfTheShownListOrTagOnlyAndNotOfOtherNodes)
{
    auto listNode = adopt(new ListContainerNode(list));
    select(listNode.get());
    list->setTitle(u"Garden");
    ASSERT_TRUE(model.commitChanges());
    EXPECT_EQ(toolbar->labelTitle()->title(), u"Garden");

    // A smart view is not watched: a list renamed meanwhile leaves the band alone.
    auto today = adopt(new ContainerNode(u"Today", u"Today", u"Today", nullptr, nullptr, model.containerDueToday(),
                                         model.graphContainerDueToday()));
    select(today.get());
    // If the band still watched the list from before, its title would now read Shed.
    list->setTitle(u"Shed");
    ASSERT_TRUE(model.commitChanges());
    EXPECT_EQ(toolbar->labelTitle()->title(), u"Today");

    // A tag is watched again: its colour changed elsewhere reaches the button.
    auto tagNode = adopt(new TagContainerNode(tag));
    select(tagNode.get());
    tag->setColor(5);
    ASSERT_TRUE(model.commitChanges());
    EXPECT_EQ(toolbar->colorButton()->colorIndex, 5u);
    // Another tag changing does not touch the title.
    TagWrapper* other = model.createNewTag();
    other->setTitle(u"Other");
    ASSERT_TRUE(model.commitChanges());
    EXPECT_EQ(toolbar->labelTitle()->title(), u"Urgent");
}

TEST_F(TitleBandTest, TheViewSwitchSitsInTheBandAndARealClickSwitchesTheTab)
{
    SegmentedControl* viewSwitch = tabs->viewSwitch();
    // The tabs controller hands out the switch, but the view itself lives in the band, so clicks
    // on it pass through the band's view.
    ASSERT_EQ(viewSwitch->superview(), toolbar->backgroundView());
    // This local is a rectangle and hides the fixture's list of the same name.
    Kit::Rect list = viewSwitch->rectOfSegment(1);
    KitTest::click(viewSwitch, {list.midX(), list.midY()});
    KitTest::settle();
    EXPECT_EQ(tabs->selectedTabIndex(), 1u);
    EXPECT_EQ(Platform::UserDefaults::standard().integerForKey("RootSelectedTabIndex"), 1);
    // The view menu's item follows.
    controller->switchToTab(0);
    // Switching through the window controller must move the segment as well as the tab, or the two
    // would disagree.
    EXPECT_EQ(viewSwitch->selectedSegment(), 0);
    EXPECT_EQ(tabs->selectedTabIndex(), 0u);
}

TEST_F(TitleBandTest, ADragHeldOverASegmentOfTheViewSwitchOpensItsTab)
{
    SegmentedControl* viewSwitch = tabs->viewSwitch();
    QMimeData text;
    text.setText("Buy milk");
    // Turns the middle of a segment into a point of the host widget and sends the drag event
    // there, leaving it to the window to find the control beneath. sendEvent returns only after
    // delivery, so an event on the stack is enough.
    auto send = [&](QEvent::Type type, Kit::Rect segment) {
        QPoint at = KitTest::qtPoint(viewSwitch, {segment.midX(), segment.midY()});
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at, Qt::CopyAction, &text, Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &event);
        } else {
            QDragMoveEvent event(at, Qt::CopyAction, &text, Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &event);
        }
    };
    // The delay is in seconds and qWait takes milliseconds.
    const int delay = int(SpringLoadedSegmentedControl::springLoadingDelay * 1000);

    // Passing over the list segment briefly changes nothing.
    send(QEvent::DragEnter, viewSwitch->rectOfSegment(1));
    // A third of the delay is too short to open the tab. The drag then moves to segment 0 and
    // waits longer than a full delay, so a timer still running for segment 1 would have fired by
    // the check.
    QTest::qWait(delay / 3);
    send(QEvent::DragMove, viewSwitch->rectOfSegment(0));
    QTest::qWait(delay + 100);
    EXPECT_EQ(tabs->selectedTabIndex(), 0u);

    // Resting there opens the list tab, as a click would.
    send(QEvent::DragMove, viewSwitch->rectOfSegment(1));
    // One move and then stillness is enough; no further drag events are sent while the delay runs
    // out.
    QTest::qWait(delay + 100);
    EXPECT_EQ(tabs->selectedTabIndex(), 1u);
    EXPECT_EQ(viewSwitch->selectedSegment(), 1);
    EXPECT_EQ(Platform::UserDefaults::standard().integerForKey("RootSelectedTabIndex"), 1);
    // Ends the drag while the mime data and the window still exist.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window->host(), &leave);
}

TEST_F(TitleBandTest, TheAddButtonAddsATaskAndATitleNeverGrowsPastItsColumn)
{
    auto node = adopt(new ListContainerNode(list));
    select(node.get());
    ZXButton* add = toolbar->buttonAdd();
    EXPECT_EQ(add->title(), std::optional<std::u16string>(u"New Task"));
    auto taskCount = [&] { return model.containerAllTasks()->persistentObjectsCount(); };
    uint64_t before = taskCount();
    KitTest::click(add, {add->bounds().midX(), add->bounds().midY()});
    // Polls for up to 20 times 50 ms, about one second, and stops as soon as the count changes,
    // since the task need not exist the moment the click returns.
    for (int i = 0; i < 20 && taskCount() == before; ++i)
        QTest::qWait(50);
    EXPECT_EQ(taskCount(), before + 1);

    // Keys past the column's length are refused; the stored title keeps to it.
    int32_t limit = ListWrapper::maxLengthTitle();
    ASSERT_GT(limit, 0);
    // Five characters more than fit are typed, so exactly the limit must remain.
    typeTitle(QString(limit + 5, QChar('x')));
    EXPECT_EQ(list->title().size(), size_t(limit));
}

TEST_F(TitleBandTest, TheBandFollowsItsWindowsKeyStateAndADoubleClickZoomsTheWindow)
{
    ToolbarView* band = toolbar->backgroundView();
    // Reads the colour anew at each call, so the same check serves before and after the change of
    // key window.
    auto fill = [&] { return band->fillColor().rgba(); };
    EXPECT_EQ(fill(), GlobalConstants::namedColor("toolbar-background").rgba());
    {
        // Another window takes the keyboard.
        auto other = KitTest::shownWindow({200, 200, 200, 100});
        KitTest::settle();
        ASSERT_FALSE(window->isKeyWindow());
        EXPECT_EQ(fill(), GlobalConstants::namedColor("toolbar-background-inactive").rgba());
        other->orderOut();
    }
    // Activation comes from the window system and can take a while, so the test waits for it. The
    // result of the wait is dropped because the ASSERT below checks the state itself.
    window->makeKeyAndOrderFront();
    (void)QTest::qWaitForWindowActive(window->host());
    KitTest::settle();
    ASSERT_TRUE(window->isKeyWindow());
    EXPECT_EQ(fill(), GlobalConstants::namedColor("toolbar-background").rgba());

    // A single click leaves the window as it is; a double click zooms it.
    Kit::Point empty{band->bounds().midX(), 4};
    // Makes sure that no control covers the chosen point, as a click there would then not reach
    // the band. The point is converted because hitTest is given it in the superview's coordinates.
    ASSERT_EQ(band->hitTest(band->convertPointToView(empty, band->superview())), band);
    KitTest::click(band, empty);
    KitTest::settle();
    EXPECT_FALSE(window->isZoomed());
    QTest::mouseDClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, KitTest::qtPoint(band, empty));
    KitTest::settle();
    EXPECT_TRUE(window->isZoomed());
}

TEST_F(TitleBandTest, AtTheWindowsNarrowestTheBandsControlsStayApart)
{
    auto node = adopt(new ListContainerNode(list));
    select(node.get());
    Kit::Size minimum = window->contentMinSize();
    // The band's controls, and the graph and list at their smallest.
    double pane = std::max(toolbar->minimumBandWidth(), GlobalConstants::minimumContentWidth);
    EXPECT_GE(minimum.width, SidebarSplitViewController::sidebarMinimumWidth + GlobalConstants::minimumContentWidth);
    EXPECT_GE(minimum.width, SidebarSplitViewController::sidebarMinimumWidth + pane);
    EXPECT_GE(minimum.height, ToolbarViewController::bandHeight + GlobalConstants::minimumContentHeight);
    EXPECT_EQ(split->splitViewItems()[1]->minimumThickness(), pane);
    Kit::Rect frame = window->frame();
    // Asks for a small frame and then forces a layout, so that the frames read below belong to the
    // new size.
    window->setFrame({frame.minX(), frame.minY(), 300, 300});
    KitTest::settle();
    window->layoutIfNeeded();
    Kit::Rect title = toolbar->labelTitle()->frame();
    Kit::Rect viewSwitch = toolbar->viewSwitch()->frame();
    Kit::Rect completion = toolbar->completionControlContainerView()->frame();
    Kit::Rect add = toolbar->buttonAdd()->frame();
    EXPECT_GE(title.width(), ToolbarViewController::minimumTitleWidth - 1);
    // From left to right come title, view switch, completion switch and add button. The first two
    // gaps must be at least 10, while the last pair must only not overlap. Comparing the frames
    // directly relies on their sharing one superview.
    EXPECT_GE(viewSwitch.minX() - title.maxX(), 10);
    EXPECT_GE(completion.minX() - viewSwitch.maxX(), 10);
    EXPECT_GT(add.minX(), completion.maxX());
    EXPECT_LE(add.maxX(), toolbar->backgroundView()->bounds().maxX());
}
